#pragma once

#include <cstdint>

namespace qv {

class BodyAuthority;
class Component;
class QVSceneInfo;

/// What placed objects need of physics synchronisation. Its implementation sets ObjectHooks::physicsSync.
class PhysicsSyncHost {
public:
    static constexpr int32_t kNoNetworkOwner = -1;
    static constexpr int32_t kServerNetworkOwner = 0;

    virtual ~PhysicsSyncHost() = default;

    /// Makes the object's sync data for that rigid body, and stores it with SetSyncNetComponent.
    virtual void Attach(QVSceneInfo& object, Component* rigidBody) = 0;
    /// Destroys the object's own touching trigger and sync data, and stores none in their place.
    virtual void Detach(QVSceneInfo& object) = 0;
    /// Notes that a player has touched the object in the current simulation frame.
    virtual void NoteInteraction(QVSceneInfo& object) = 0;
    /// The collider of the object's own touching trigger, which a part leaves alone.
    virtual const Component* TouchingCollider(const QVSceneInfo& /*object*/) const { return nullptr; }
    /// A part is about to get another shape: the room server takes it out of its heap of touching bodies.
    virtual void OnShapeChanging(QVSceneInfo& /*part*/) {}
    /// An avatar was put somewhere directly: the poses that were sampled before are not applied to it.
    virtual void OnPlacedDirectly(QVSceneInfo& /*avatar*/) {}

    /// The owner's side of the object's sync data, or of its assembly's; null when it has none.
    virtual BodyAuthority* AuthorityOf(const QVSceneInfo& /*object*/) const { return nullptr; }

    /// The player who simulates the object, or one of the two constants above.
    virtual int32_t GetNetworkOwner(const QVSceneInfo& object) const = 0;
    /// Gives the object and what is joined to it to a player, without recording that and with the joints reset.
    virtual void SetNetworkOwner(QVSceneInfo& object, int32_t playerId) = 0;
    /// -1 when there is no local player.
    virtual int32_t LocalPlayerId() const = 0;
};

}  // namespace qv
