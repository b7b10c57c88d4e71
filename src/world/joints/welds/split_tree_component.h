#pragma once

#include <span>
#include <vector>

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "world/joints/welds/guid_list.h"
#include "world/joints/welds/weld_graph.h"
#include "world/joints/welds/weld_set.h"

namespace qv {

namespace physics {
class Body;
}
class CollisionStayCallBack;
class ProxySplitCollisionCallBack;
class QVScenePrimitive;
class QVSplitParent;

/// The members of a welded assembly and its compound body. Membership changes at once; nodes and bodies follow at the
/// next build.
class QVSplitTreeComponent : public QVComponent {
public:
    explicit QVSplitTreeComponent(QVSplitParent& assembly);
    static void Describe(Schema<QVSplitTreeComponent>& s);

    /// Kept in the server world only.
    Property<int32_t> ChildCount{this};

    /// The assembly is carried as a tool.
    bool IsHook = false;
    /// The hooks have been hung on their body points.
    bool isCallBackHook = false;
    /// The centre of mass has been put between the wheels, or must not be.
    bool isResetCarCenter = false;
    /// The avatars that have been found on its seats.
    std::vector<int32_t> playerGuids;
    /// Where a client is to put it once the server has announced its first build; zero for nowhere.
    Vector3 InitPosition;

    /// Builds now, unless a build is running.
    void UpdateSplitTree();

    // Members.

    /// The current members, then those added since the last build.
    std::vector<QVScenePrimitive*> GetAllChildToList() const;
    size_t GetCurrChildCount() const { return current_.Size(); }
    bool IsEmpty() const { return current_.Empty() && added_.Empty(); }
    bool Contains(int32_t partGuid) const { return current_.Contains(partGuid) || added_.Contains(partGuid); }
    /// The current members and those added since the last build.
    size_t MemberCount() const { return current_.Size() + added_.Size(); }
    /// Takes in a part from another assembly. False when it is a member already.
    bool AddChild(QVScenePrimitive& part);
    /// Takes in a part that has been moving by itself.
    void AddNewPhysicsChild(QVScenePrimitive& part);
    /// Has the next build set the part free.
    void AddRemoveChild(QVScenePrimitive& part);
    /// Forgets a part that goes to another assembly.
    void RemoveChildGuid(int32_t partGuid);
    void ClearAllChild();
    /// Whether every member lies in a subtree that is being destroyed or is leaving the workspace.
    bool IsDoomed();
    /// Whether its members begin with these two, in this order.
    bool StartsWith(const QVScenePrimitive& first, const QVScenePrimitive& second) const;
    /// It has no member, no part to set free and no weld, as one that has just been made.
    bool IsUnused() const { return IsEmpty() && removed_.Empty() && welds_.Empty(); }
    /// Takes every member of `from`, in its order, as AddChild would one by one, and every weld but `staying`; `from`
    /// keeps the parts that it is to set free. This one must be unused.
    void TakeAll(QVSplitTreeComponent& from, std::span<const int32_t> staying);

    /// Calls `visit` with each member that is still there, in the order of GetAllChildToList.
    template <class Visit>
    void ForEachMember(Visit visit) const {
        for (const Parts* parts : {&current_, &added_}) {
            for (const auto& [guid, part] : *parts) {
                if (QVScenePrimitive* member = part.Get()) visit(*member);
            }
        }
    }

    bool HasWeld(int32_t weldGuid) const { return welds_.Contains(weldGuid); }
    size_t WeldCount() const { return welds_.Size(); }
    uint64_t WeldSetChanges() const { return welds_.Changes(); }

    /// What the last search of its members proved of them.
    WeldGraph::KnownGroup known;

    /// Enters an avatar in playerGuids, once.
    void AddRider(int32_t avatarGuid);

    /// The member that is a hook, as of the last build.
    QVScenePrimitive* GetHook() const { return hook_.Get(); }
    bool HasHook() const;
    /// The seats of the last build.
    const std::vector<Handle<QVScenePrimitive>>& SeatList() const { return seats_; }

    // The compound body.

    physics::Body* Rigidbody() const { return rigidbody_.Get(); }
    /// The same; with `add`, it is made if there is none.
    physics::Body* GetRigidbody(bool add);
    /// A new body is kinematic, and has the mass, the centre and the gravity of the last one.
    void AddRigidBody();
    void RemoveRigidbody();
    /// Removes the body of an assembly that is carried, or that is anchored and has no use for one.
    void CheckRemoveRigidbody();
    bool IsCanRemoveRigidbody() const;
    bool IsHeldByAvatar() const;

    /// A client has received the body's state, and may simulate it from now on.
    void EnableDynamic();
    bool GetPhySyncState() const { return isPhysSyn_; }

    /// Pass the contacts of the compound body on to its members: those that begin and end, and those that stay.
    void AddCollisionCallBack(bool report);
    void AddCollisionStayCallBack(bool stay);

    /// Tells a client that the first build is done; nothing for an empty assembly or outside the server world.
    void SendSplitFinish(int32_t uid) const;

private:
    friend class AssemblyBuild;
    friend class QVSplitParent;

    using Parts = GuidList<Handle<QVScenePrimitive>>;

    QVSplitParent& Assembly() const;
    void NoteArrival(int32_t partGuid);
    void ChangeCount();

    Parts current_;
    Parts added_;
    Parts removed_;
    WeldSet welds_;
    bool isChildChange_ = false;
    bool isHasRemove_ = false;
    bool isDoomed_ = false;

    /// The first build has run.
    bool init_ = false;
    /// A client has linked the members' joints after the server's first build.
    bool isFinishUpdateJoint_ = false;
    bool isHadHook_ = false;
    bool isPhysSyn_ = false;

    Handle<physics::Body> rigidbody_;
    float recordMass_ = 0;
    Vector3 recordCenterOfMass_;
    Vector3 initVelocity_;
    Vector3 initAngularVelocity_;

    Handle<QVScenePrimitive> hook_;
    std::vector<Handle<QVScenePrimitive>> seats_;
    Handle<ProxySplitCollisionCallBack> proxyCallBack_;
    Handle<CollisionStayCallBack> collisionStayCallBack_;
};

}  // namespace qv
