#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/handle.h"

namespace qv {

class PySyncNeedSyncData;
namespace physics {
class SphereCollider;
class World;
}  // namespace physics

/// The reach of a player's avatar: the sphere of its touching collider, which takes no part in the simulation. In
/// each physics step the world's bodies are asked which lie within it. On the room server a loose body that comes
/// within reach goes to that player; on the player's own client it becomes dynamic at once, without a claim. When the
/// avatar sits down or gets up, everything within reach counts as come anew.
class PySyncTouching final {
public:
    PySyncTouching(PySyncNeedSyncData& avatar, physics::SphereCollider& sphere);

    const physics::SphereCollider* Sphere() const { return sphere_.Get(); }
    /// Hands over what has come within reach since the last step. The record may be gone afterwards.
    void Update();

private:
    void OnEnter(PySyncNeedSyncData& touched);

    PySyncNeedSyncData& avatar_;
    Handle<physics::SphereCollider> sphere_;
    /// The ids of the synchronised bodies within reach at the last step, in order.
    std::vector<int32_t> inReach_;
    /// The GUID of the seat that the avatar sat on at the last step, 0 for none.
    int32_t seat_ = 0;
    /// A look whose walk met no body but the avatar's own, and what it depended on: while none of it changes,
    /// another walk meets no other body either, and nothing comes within reach.
    struct NothingNear {
        const physics::World* world = nullptr;
        Vector3 centre;
        float radius = 0;
        int32_t layers = 0;
        /// The world's `BodyChanges` for the look's layers.
        uint64_t bodyChanges = 0;
        /// `QVEntityManager::GuidChanges`: while it holds, the avatar's body is the one whose record is the avatar's.
        uint64_t guidChanges = 0;

        /// Bit for bit: a zero of the other sign is another sphere to the walk's tests.
        bool operator==(const NothingNear& other) const;
    };
    std::optional<NothingNear> nothingNear_;
};

/// On every synchronised body of the server world and on every player's avatar: hands over what an avatar or a
/// client's body hits, and keeps the piles of touching bodies, whose largest go back to the server.
class PySyncHeapCollisionCallback final : public physics::ContactListener {
public:
    explicit PySyncHeapCollisionCallback(PySyncNeedSyncData& record) : record_(record) {}

private:
    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override;

    PySyncNeedSyncData& record_;
};

}  // namespace qv
