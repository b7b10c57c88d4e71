/*
 * Finds the physics body that moves a part, an assembly or an avatar, and offers related help to
 * joints, such as finding wearers, destroying joints and switching collisions. The body lookups
 * climb from an assembly to its hook, from a worn hook to the bone that carries it, and from there
 * to a body of the wearer. Avatars are reached through the roles JointedAvatar and BodyPartHolder
 * by dynamic_cast, so an entity without the role gives null and not an error. Nothing is cached
 * here, so an answer holds just for the moment of the call.
 */
#include "world/joints/body_lookup.h"

#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/collider.h"
#include "world/joints/roles.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/scene_primitive.h"

namespace qv::PhysicsHelper {
namespace {

using EntityExtension::IsValid;

/// What is worn hangs this many nodes below its bone.
constexpr int kLevelsBelowBone = 3;

physics::Body* MainBodyOf(const QVEntity* entity) {
    // The cast gives null for a null entity too, so callers need no test of their own.
    const auto* avatar = dynamic_cast<const JointedAvatar*>(entity);
    return avatar ? avatar->MainBody() : nullptr;
}

/// The bone that carries `object` by a hook; null when that is no worn hook.
Node* CarryingBone(const QVScenePrimitive* hook, const QVSceneInfo& object) {
    Node* node = hook && hook->IsWornHook() ? object.GetGameObject() : nullptr;
    // The node is tested before each step, so a tree with too few levels above the object ends in
    // null.
    for (int level = 0; node && level < kLevelsBelowBone; ++level) node = node->Parent();
    return node;
}

physics::Body* BodyOfBone(const QVScenePrimitive& hook, Node& bone, bool needAvatar) {
    // A hook that nobody wears, or whose wearer is not a JointedAvatar, falls through to null.
    const auto* worn = hook.As<WeldedHook>();
    const auto* wearer = dynamic_cast<const JointedAvatar*>(worn ? worn->GetOwnerAvatar(false) : nullptr);
    return wearer ? wearer->FindRelateToPhysBone(bone, needAvatar) : nullptr;
}

/// The node of the skeleton that a part hangs on: the parent of its slot.
Node* BoneOf(const QVSceneInfo& part) {
    Node* node = part.GetGameObject();
    return node && node->Parent() ? node->Parent()->Parent() : nullptr;
}

physics::Body* BodyOfBodyPart(const QVScenePrimitive& part, bool needAvatar) {
    const auto* avatar = dynamic_cast<const BodyPartHolder*>(part.GetParent());
    if (!IsValid(avatar)) return nullptr;
    // The ragdoll lookup still gives the main body where the avatar has no ragdoll.
    return needAvatar ? MainBodyOf(avatar) : GetHumanRagDollPart(avatar, &part);
}

const WeldedHook* HookOf(const QVScenePrimitive& part) {
    // A part that is itself a hook answers for itself; the hook of its assembly is asked for
    // otherwise.
    if (const auto* hook = part.As<WeldedHook>()) return hook;
    const QVSplitParent* assembly = GetSplitTreeEntity(&part);
    const QVScenePrimitive* hook = IsValid(assembly) ? assembly->SplitTree.GetHook() : nullptr;
    return IsValid(hook) ? hook->As<WeldedHook>() : nullptr;
}

}  // namespace

QVSplitParent* GetSplitTreeEntity(const QVEntity* object) {
    const auto* part = dynamic_cast<const QVScenePrimitive*>(object);
    return part ? dynamic_cast<QVSplitParent*>(part->SplitParent()) : nullptr;
}

physics::Body* GetVaildRigidBody(QVSplitParent* assembly, QVSceneInfo* object, bool needAvatar) {
    if (assembly) {
        const QVScenePrimitive* hook = assembly->SplitTree.GetHook();
        // The hook decides whether the assembly is worn, but the climb starts at the assembly's
        // own node.
        Node* bone = CarryingBone(hook, *assembly);
        // A bone is found only with a hook, so the hook is not null where it is dereferenced. What
        // is worn moves with the avatar, so GetRigidbody(true), which may create a body, is kept
        // for the case without a bone.
        return bone ? BodyOfBone(*hook, *bone, needAvatar) : assembly->SplitTree.GetRigidbody(true);
    }
    auto* part = dynamic_cast<QVScenePrimitive*>(object);
    // Whatever is not a part has a body here only if it is a JointedAvatar.
    if (!part) return MainBodyOf(object);
    // Body parts are settled before the search for a bone and so never reach the GetRigidbody call
    // below.
    if (part->IsBodyPart()) return BodyOfBodyPart(*part, needAvatar);
    Node* bone = CarryingBone(part, *part);
    return bone ? BodyOfBone(*part, *bone, needAvatar) : part->PhysicsProperty.GetRigidbody(true);
}

physics::Body* FindRelateToPhysBone(const QVEntity* avatar, Node* bone, bool needAvatar) {
    const auto* jointed = dynamic_cast<const JointedAvatar*>(avatar);
    if (!jointed) return nullptr;
    return bone ? jointed->FindRelateToPhysBone(*bone, needAvatar) : jointed->MainBody();
}

physics::Body* GetHumanRagDollPart(const QVEntity* avatar, const QVSceneInfo* part) {
    const auto* placed = dynamic_cast<const QVSceneInfo*>(avatar);
    const auto* jointed = dynamic_cast<const JointedAvatar*>(avatar);
    if (!placed || !jointed || !placed->GetGameObject() || !part || !part->GetGameObject()) return nullptr;
    Node* bone = BoneOf(*part);
    // The main body stands in when there is no ragdoll or the part's node has no grandparent.
    return jointed->HasRagdoll() && bone ? jointed->FindRelateToPhysBone(*bone, false) : jointed->MainBody();
}

physics::Body* GetHumanRagDollPartRigidbody(const QVEntity* avatar, const QVScenePrimitive* part) {
    const auto* holder = dynamic_cast<const BodyPartHolder*>(avatar);
    // Unlike GetHumanRagDollPart, this does not fall back to the main body.
    return holder && part ? holder->RagdollBodyOf(*part) : nullptr;
}

std::optional<std::vector<physics::Collider*>> GetHumanRagDollPartColliders(const QVSceneInfo* avatar,
                                                                            const QVSceneInfo* object) {
    const auto* jointed = dynamic_cast<const JointedAvatar*>(avatar);
    const Node* bone = object ? BoneOf(*object) : nullptr;
    // The test of jointed comes first because a null avatar also makes it null, which keeps
    // GetGameObject from being called on null.
    if (!jointed || !avatar->GetGameObject() || !bone) return std::nullopt;
    return jointed->BoneColliders(*bone);
}

QVSceneInfo* FindParentAvatar(const QVEntity* entity, bool isAdd) {
    const auto* part = dynamic_cast<const QVScenePrimitive*>(entity);
    // Validity is asked for only when adding. On removal the part may no longer be valid, and its
    // last wearer must still be found.
    if (!part || (isAdd && !IsValid(part))) return nullptr;
    if (const WeldedHook* hook = HookOf(*part))
        return isAdd ? hook->GetOwnerAvatar(true) : hook->GetOldOwnerAvatar(true);
    return part->IsBodyPart() ? dynamic_cast<BodyPartHolder*>(part->GetParent()) : nullptr;
}

Vector3 InverseTransformPoint(const QVSceneInfo& into, const QVSceneInfo& from, Vector3 point) {
    // Those told that an object falls asleep still find its node.
    if (!into.IsActive || !from.IsActive || !into.GetGameObject() || !from.GetGameObject()) return {};
    // Goes through world space: out of the second object's local space, then into that of the
    // first.
    return into.GetGameObject()->InverseTransformPoint(from.GetGameObject()->TransformPoint(point));
}

ptrdiff_t SortInsert(std::vector<int32_t>& list, int32_t value) {
    // Appending may have left the list out of order, and the place that results then decides the order of later
    // searches, so no library function can stand in. Each step narrows the range, so the search ends.
    const auto place = [&]() -> ptrdiff_t {
        // In {9, 7, 7, 4}, the value 5 first meets the 7 at place 1, moves low to 2 and then to 3,
        // and stops there because 5 is not below 4. The list becomes {9, 7, 7, 5, 4}.
        if (list.empty() || value >= list.front()) return 0;
        if (value < list.back()) return std::ssize(list);
        ptrdiff_t low = 0;
        ptrdiff_t high = std::ssize(list) - 1;
        ptrdiff_t middle = 0;
        while (low <= high) {
            middle = (low + high) / 2;
            // Neither look goes past an end: value is below the first element and not below the last.
            if (value < list[middle]) {
                low = middle + 1;
                if (value >= list[low]) return low;
            } else {
                // An equal value ends the search at once, and the new one goes in ahead of the one
                // that was hit.
                if (list[middle] == value) return middle;
                high = middle - 1;
                // The neighbour before is at least as large and the middle one is smaller, so the
                // value belongs between them.
                if (list[high] >= value) return middle;
            }
        }
        return middle;
    };
    const ptrdiff_t at = place();
    list.insert(list.begin() + at, value);
    return at;
}

void UpdatePlayerSeatStateData(QVEntity* entity) {
    if (auto* seat = dynamic_cast<WeldedSeat*>(entity)) seat->ResetDriverData();
}

void DestroyAllJoint(QVScenePrimitive* part) {
    if (!part) return;
    // The joints are gathered before the first is destroyed, so that the part's lists are not
    // being walked while Destroy may change them.
    std::vector<QVEntity*> joints;
    for (const int32_t guid : part->ConnectSplitJoints()) joints.push_back(part->Resolve(guid));
    for (const Handle<JointEntity>& joint : part->ConnectJointGoTreeIds()) joints.push_back(joint.Get());
    for (const int32_t guid : part->GoTree.Childs()) joints.push_back(part->Resolve<QVJoint>(guid));
    // Runs backwards, so children of the part go first and welds from ConnectSplitJoints last.
    // Entries are null for GUIDs that no longer resolve, for joints that have gone and for
    // children that are not joints.
    for (auto joint = joints.rbegin(); joint != joints.rend(); ++joint) {
        if (*joint) (*joint)->Destroy();
    }
}

bool IsSplit(const QVScenePrimitive& part) {
    const auto isAimedWeld = [&](int32_t guid) {
        const auto* weld = part.Resolve<QVSplitJoint>(guid);
        // A target GUID of 0 means that the weld aims at nothing, and such a weld does not count.
        return weld && weld->ConnectedTargetGuid() != 0;
    };
    if (std::ranges::any_of(part.GoTree.Childs(), isAimedWeld)) return true;
    if (std::ranges::any_of(part.ConnectSplitJoints(), isAimedWeld)) return true;
    // Finds welds under the part's parent that name this part as their target, even if the part's
    // own lists do not hold them.
    const auto aimsAtPart = [&](QVSplitJoint& weld) { return weld.ConnectedTargetGuid() == part.GetGuid(); };
    return IsValid(part.GetParent()) && part.GetParent()->MatchChild<QVSplitJoint>(aimsAtPart, true);
}

void IgnoreCollision(const QVScenePrimitive& one, const QVScenePrimitive& other, bool ignore) {
    for (physics::Collider* first : one.PhysicsProperty.GetColliders()) {
        // Covers each pairing, so parts with 2 and 3 colliders take 6 calls.
        for (physics::Collider* second : other.PhysicsProperty.GetColliders()) first->IgnoreCollision(*second, ignore);
    }
}

void IgnoreCollisions(int32_t oneGuid, int32_t otherGuid, bool ignore, int32_t owner) {
    const auto* one = QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(oneGuid, owner);
    const auto* other = QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(otherGuid, owner);
    if (IsValid(one) && IsValid(other)) IgnoreCollision(*one, *other, ignore);
}

}  // namespace qv::PhysicsHelper
