/*
 * Keeps the membership of a welded assembly in GUID lists: what the last build left, what came
 * since, and what is to be set free. Arrivals and single departures set flags for the next build,
 * and in the server world each change of the lists also updates the published count. The compound
 * body lives apart from the lists and may come and go; on removal its mass, centre and gravity are
 * recorded, and the next body starts from them. It stays kinematic until EnableDynamic releases
 * it.
 */
#include "world/joints/welds/split_tree_component.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "core/object_model/entity_extension.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/joint_records.h"
#include "engine/physics/body.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/output_msg_system.h"
#include "world/joints/welds/collision_forwarding.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/bodies/body_settings.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/collisions/collision_listeners.h"

namespace qv {
namespace {

using EntityExtension::IsValid;

// Serves IsDoomed twice: for the member itself and as the test for each of its ancestors.
bool IsLeaving(const QVEntity& entity) {
    return entity.IsDestroyed() || entity.GoTree.ServiceType() != FrameWorkType::WorkSpace;
}

}  // namespace

QVSplitTreeComponent::QVSplitTreeComponent(QVSplitParent& assembly)
    : QVComponent(assembly, SchemaOf<QVSplitTreeComponent>()) {}

void QVSplitTreeComponent::Describe(Schema<QVSplitTreeComponent>& s) {
    using Old = legacy::SplitTreeComponent;
    s.Component("SplitTree", SplitTreeComponentIndex);
    // The old records hold the members' ids and not a number, so the count is taken from that
    // list; a record without one gives 0.
    s.Field("ChildCount", ScriptIndex{7}, &QVSplitTreeComponent::ChildCount).Legacy<Old>([](const Old& old) {
        return old.ChildIds ? old.ChildIds->size() : 0;
    });
}

QVSplitParent& QVSplitTreeComponent::Assembly() const {
    return static_cast<QVSplitParent&>(Entity());
}

std::vector<QVScenePrimitive*> QVSplitTreeComponent::GetAllChildToList() const {
    std::vector<QVScenePrimitive*> members;
    members.reserve(current_.Size() + added_.Size());
    for (const Parts* parts : {&current_, &added_}) {
        for (const auto& [guid, part] : *parts) {
            // Members whose handle has gone empty are left out, so the result can be shorter than
            // MemberCount.
            if (part) members.push_back(part.Get());
        }
    }
    return members;
}

bool QVSplitTreeComponent::AddChild(QVScenePrimitive& part) {
    if (Contains(part.GetGuid())) return false;
    current_.TryAdd(part.GetGuid(), part);
    NoteArrival(part.GetGuid());
    return true;
}

void QVSplitTreeComponent::AddNewPhysicsChild(QVScenePrimitive& part) {
    // A GUID lies in only one of the two lists, or MemberCount would count it twice. So a current
    // member moves over to added_ here, while one that already waits there changes nothing.
    current_.Remove(part.GetGuid());
    if (added_.TryAdd(part.GetGuid(), part)) NoteArrival(part.GetGuid());
}

// An arrival cancels a pending release of the same part, and drops the remembered verdict of
// IsDoomed, since the newcomer may well be staying.
void QVSplitTreeComponent::NoteArrival(int32_t partGuid) {
    removed_.Remove(partGuid);
    isChildChange_ = true;
    isDoomed_ = false;
    ChangeCount();
}

void QVSplitTreeComponent::AddRemoveChild(QVScenePrimitive& part) {
    // Only this list tells a part to be set free from one that goes to another assembly:
    // RemoveChildGuid alone leaves no entry in it.
    removed_[part.GetGuid()] = part;
    RemoveChildGuid(part.GetGuid());
}

void QVSplitTreeComponent::RemoveChildGuid(int32_t partGuid) {
    current_.Remove(partGuid);
    added_.Remove(partGuid);
    isHasRemove_ = true;
    ChangeCount();
}

void QVSplitTreeComponent::ClearAllChild() {
    current_.Clear();
    added_.Clear();
    ChangeCount();
}

void QVSplitTreeComponent::ChangeCount() {
    if (Entity().IsServerEntity()) ChildCount.Set(static_cast<int32_t>(current_.Size() + added_.Size()));
}

bool QVSplitTreeComponent::IsDoomed() {
    const auto goes = [](const Parts::Entry& entry) {
        return !entry.value || IsLeaving(*entry.value) || entry.value->GetCurAncestry(IsLeaving);
    };
    // Must come first: all_of holds for empty lists, which would make an empty assembly doomed. A
    // positive verdict is kept until parts arrive again; a negative one is worked out anew at each
    // call.
    if (IsEmpty()) return false;
    isDoomed_ = isDoomed_ || (std::ranges::all_of(current_, goes) && std::ranges::all_of(added_, goes));
    return isDoomed_;
}

// Reads on into added_ when current_ is short: with A in current_ and B, C in added_, the assembly
// starts with A, B. A missing second member or an empty handle stays null and matches nothing.
bool QVSplitTreeComponent::StartsWith(const QVScenePrimitive& first, const QVScenePrimitive& second) const {
    std::array<const QVScenePrimitive*, 2> found{};
    size_t count = 0;
    for (const Parts* parts : {&current_, &added_}) {
        for (auto entry = parts->begin(); entry != parts->end() && count < found.size(); ++entry) {
            found[count++] = entry->value.Get();
        }
    }
    return found[0] == &first && found[1] == &second;
}

void QVSplitTreeComponent::TakeAll(QVSplitTreeComponent& from, std::span<const int32_t> staying) {
    assert(IsUnused());
    current_ = std::exchange(from.current_, {});
    // Appending keeps the order of GetAllChildToList: current 1, 2 and added 3 become current 1,
    // 2, 3.
    for (const auto& [guid, part] : std::exchange(from.added_, {})) current_.TryAdd(guid, part);
    welds_ = std::exchange(from.welds_, {});
    for (const int32_t guid : staying) {
        // A GUID goes back only if it was among the welds taken, so `from` never gains a weld that
        // it did not have.
        if (welds_.Erase(guid)) from.welds_.Insert(guid);
    }
    from.isHasRemove_ = true;
    from.ChangeCount();
    isChildChange_ = true;
    isDoomed_ = false;
    ChangeCount();
}

void QVSplitTreeComponent::AddRider(int32_t avatarGuid) {
    if (std::ranges::count(playerGuids, avatarGuid) == 0) playerGuids.push_back(avatarGuid);
}

bool QVSplitTreeComponent::HasHook() const {
    return IsValid(GetHook()) || IsHook;
}

// Narrower than HasHook: a hook among the members counts only while it is worn.
bool QVSplitTreeComponent::IsHeldByAvatar() const {
    return IsHook || (IsValid(GetHook()) && hook_->IsWornHook());
}

physics::Body* QVSplitTreeComponent::GetRigidbody(bool add) {
    if (add) AddRigidBody();
    return Rigidbody();
}

void QVSplitTreeComponent::AddRigidBody() {
    Node* node = Assembly().GetGameObject();
    if (rigidbody_ || !node) return;
    auto& body = node->GetOrAddComponent<physics::Body>();
    rigidbody_ = body;
    body.SetCenterOfMass(recordCenterOfMass_);
    // With no mass recorded, the body keeps the one it was created with.
    if (recordMass_ > 0) body.SetMass(recordMass_);
    body.SetUseGravity(Assembly().recordUseGravity);
    body.SetKinematic(true);
    PhysicsHelper::InitRigidBodyPhysicsProperty(&body);
}

void QVSplitTreeComponent::RemoveRigidbody() {
    if (!rigidbody_) return;
    // These must be read before the body is destroyed, as AddRigidBody restores them.
    recordCenterOfMass_ = rigidbody_->CenterOfMass();
    recordMass_ = rigidbody_->Mass();
    Assembly().recordUseGravity = rigidbody_->UsesGravity();
    isPhysSyn_ = false;
    rigidbody_->DestroyImmediate();
}

void QVSplitTreeComponent::CheckRemoveRigidbody() {
    // Being carried removes the body whatever else needs it; being anchored does so only when no
    // rider, related body or joint does.
    if ((Assembly().recordAnchored && IsCanRemoveRigidbody()) || IsHeldByAvatar()) RemoveRigidbody();
}

bool QVSplitTreeComponent::IsCanRemoveRigidbody() const {
    return playerGuids.empty() && Assembly().RelationBodyCount() == 0 && Assembly().RelationJoint().empty();
}

void QVSplitTreeComponent::EnableDynamic() {
    // Only the first call since the flag was cleared frees the body; RemoveRigidbody clears it, so
    // a new body waits for its own release.
    if (!std::exchange(isPhysSyn_, true) && rigidbody_) rigidbody_->SetKinematic(false);
}

// Also without a body, which an anchored assembly may get back without another build.
void QVSplitTreeComponent::AddCollisionCallBack(bool report) {
    Node* node = Assembly().GetGameObject();
    // A hook keeps the listener alive even when no report is asked for.
    if (node && (report || hook_)) {
        if (!proxyCallBack_) proxyCallBack_ = node->AddComponent<ProxySplitCollisionCallBack>();
        // Set anew at each call, so a change of the hook or of whether it collides takes effect
        // only when this is called again.
        proxyCallBack_->hook = hook_ && hook_->PhysicsProperty.CanCollide() ? hook_ : nullptr;
    } else if (proxyCallBack_) {
        proxyCallBack_->DestroyImmediate();
    }
}

void QVSplitTreeComponent::AddCollisionStayCallBack(bool stay) {
    Node* node = Assembly().GetGameObject();
    if (stay && node && !collisionStayCallBack_) {
        collisionStayCallBack_ = node->AddComponent<CollisionStayCallBack>();
        collisionStayCallBack_->IsSendChild = true;
    }
    if (!stay && collisionStayCallBack_) collisionStayCallBack_->DestroyImmediate();
}

void QVSplitTreeComponent::SendSplitFinish(int32_t uid) const {
    // Looks at current_ alone: an assembly whose members all still wait in added_ announces
    // nothing.
    if (!Entity().IsServerEntity() || current_.Empty()) return;
    OutputMsgSystem::SendToPlayer(uid, SC_SplitParentTo{.Guid = GetObjGuid()});
}

}  // namespace qv
