#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/object_model/components/authority_component.h"
#include "core/object_model/entity.h"
#include "core/object_model/placed/game_object_component.h"
#include "core/object_model/placed/size_rule.h"
#include "engine/scene/node.h"

namespace qv {

class JointEntity;
class PySyncNeedSyncData;
class PySyncTouching;

/// A placed object: an entity that is shown through a node. It wakes, and has that node, while it is in the workspace.
class QVSceneInfo : public QVEntity {
public:
    /// The fraction of the bounds' extents at which the margin points lie.
    static constexpr float kBOX_EXTENTS_GAP = 0.9f;

    QVGameObjectComponent GameObject{*this};
    QVAuthorityComponent Authority{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

    /// The node; null while the object sleeps. A node that was put away is made again now.
    Node* GetGameObject() const {
        Node* node = GameObject.Go.Get();
        return node || !nodeWaits_ ? node : MakeWaitingNode();
    }
    void SetGameObject(Node* node) { GameObject.Go = node; }

    /// Destroys the node of an object that has just woken, if nothing hangs below it, and makes it again, where it
    /// stood, the next time that anything asks for it. For an object whose node only answers for its transform on the
    /// room server: the stored pose is all that the node would have said until then.
    void PutNodeAwayUntilUsed();

    /// The node's first T, or null.
    template <class T>
    T* TryGetComponent() const {
        const Node* node = GetGameObject();
        return node ? node->GetComponent<T>() : nullptr;
    }

    /// The factor and constraint of an object that has a size component.
    virtual std::optional<SizeRule> GetSizeRule() const { return std::nullopt; }
    /// Local bounds that stand for the object and its whole subtree, as an avatar's capsule does.
    virtual std::optional<Bounds> GetFixedBounds() const { return std::nullopt; }
    /// The objects whose cached bounds go stale in place of this one's: the parts of a welded assembly.
    virtual std::optional<std::vector<QVEntity*>> GetBoundsMembers() const { return std::nullopt; }

    // As the subject of a camera or a photo.

    /// The centre of the bounds in world space; zero without a node.
    virtual Vector3 GetCameraFollowPoint();
    /// Whether the entity is this one or lies below it.
    virtual bool IsSubjectChildPart(const QVEntity* entity) const;
    /// World points near the top, bottom, right, left, front and back of the object.
    virtual std::array<Vector3, 6> GetSubjectAllMarginCenter();
    /// The node that a photo of the object shows, made ready to be drawn.
    virtual Node* GetQuickShotObject() { return GetGameObject(); }

    // Physics synchronisation. With containSplit, a welded part answers with its assembly's.

    virtual PySyncTouching* GetSyncTouching(bool /*containSplit*/) const { return nullptr; }
    virtual void SetSyncTouching(PySyncTouching* /*touching*/) {}
    virtual PySyncNeedSyncData* GetSyncNetComponent(bool /*containSplit*/) const { return nullptr; }
    virtual void SetSyncNetComponent(PySyncNeedSyncData* /*data*/) {}
    /// The object has a new network owner.
    virtual void AuthorityChange(int32_t /*authorityIndex*/) {}
    /// On a client, puts the body under its synchronisation, once.
    virtual void EnableDynamic() {}
    /// Whether a client's body is under its synchronisation yet; always true on the server.
    virtual bool GetPhySyncState() const { return true; }

    /// Starts synchronising the rigid body, unless the game is local or something synchronises the object already.
    void AddPhySyncNetComponent(Component* rigidBody);
    /// With synsTrans, a part's place is then sent once more as ordinary properties.
    void DestroyPhySyncComponent(bool synsTrans);
    /// Whether the room server is the network owner.
    bool IsServerAuthority() const;
    /// Whether this process simulates the object.
    bool IsOwnAuthority() const;
    /// Notes a player's interaction, which raises the object's priority. Nothing in the client world.
    void UpdatePriorityFrame();

    // Joints and bodies. Both sets keep their order and are emptied when the object sleeps.

    void AddRelateJoint(JointEntity& joint);
    void RemoveRelateJoint(const JointEntity& joint);
    std::vector<JointEntity*> RelationJoint() const;
    void AddRelateBody(QVEntity& body);
    void RemoveRelateBody(const QVEntity& body);
    std::vector<QVEntity*> RelationBodys() const;
    int RelationBodyCount() const { return static_cast<int>(RelationBodys().size()); }

    /// The welded assembly that a part belongs to.
    virtual QVSceneInfo* GetAssembly() const { return nullptr; }
    /// Whether this is the avatar of a player.
    virtual bool IsPlayerAvatar() const { return false; }
    /// The first avatar, other than the excluded one, that this object is or is joined to through synchronised objects.
    QVSceneInfo* GetAvatarRelateJoint(const QVSceneInfo* excludedAvatar, bool getPlayer);

protected:
    /// Gives a node that was made again the pose that the wake gave the first.
    virtual void PlaceRemadeNode() {}

private:
    int32_t NetworkOwner() const;
    Node* MakeWaitingNode() const;

    /// The objects joined to this one. Most have none, so the sets are made on first use and dropped on sleep.
    struct Relations {
        std::vector<Handle<JointEntity>> joints;
        std::vector<Handle<QVEntity>> bodies;
    };

    Relations& TakeRelations();

    std::unique_ptr<Relations> relations_;
};

}  // namespace qv
