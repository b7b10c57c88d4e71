/*
 * Lets scripts make, list and delete joints, find the parts they tie, ask physics what overlaps an
 * object, and read or set its network owner. Most functions take GUIDs with the owner whose
 * entities are searched, and answer kNone, nil, zero or nothing when an entity is not found.
 * CollectJoints is the base of the listing: GetAllLinkedJoint, DeleteLinkedJoints and
 * GetConnectedParts work on the list it fills. CreateJoint and MakeJoints both make welds, but
 * only the first looks at the assemblies that the parts are in.
 */
#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/placed/node_bounds.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "world/joints/joint.h"
#include "world/joints/joint_helper.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/script_functions/script_functions.h"
#include "world/joints/welds/split_joint.h"
#include "world/parts/base_part.h"
#include "world/parts/containers/model.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

/// The kinds of joint, by the numbers that scripts give.
constexpr int16_t kJointKinds[] = {QVFixedJointIndex,     QVSplitJointIndex,  QVHingeJointIndex, QVSpringJointIndex,
                                   QVCharacterJointIndex, QVSliderJointIndex, QVRopeJointIndex,  QVRodJointIndex};

QVEntity* Find(int32_t guid, int32_t owner) {
    return QVEntityManager::GetQVEntityByGuid(guid, owner);
}

// Gives 0 when the part is in no assembly, which StartWeld counts on.
int32_t AssemblyOf(const QVScenePrimitive& part) {
    return part.SplitParent() ? part.SplitParent()->GetGuid() : 0;
}

/// Only parts may be welded; anything else is refused before a joint is made.
bool MayWeld(const QVEntity& entity) {
    return entity.As<QVScenePrimitive>() && EntityExtension::IsCanAddJoint(&entity, QVSplitJointIndex);
}

void StartWeld(QVSplitJoint& weld, const QVScenePrimitive& self, const QVScenePrimitive& target) {
    const int32_t selfAssembly = AssemblyOf(self);
    const int32_t targetAssembly = AssemblyOf(target);
    weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    // Parts of two different assemblies give 0. With self in 12 and the target in none, or in 12
    // as well, the result is 12; with self in none and the target in 9 it is 9; with both in none
    // it is 0.
    const bool joinsTwo = selfAssembly != 0 && targetAssembly != 0 && selfAssembly != targetAssembly;
    weld.joint.SplitTreeUpdateGuid.Set(joinsTwo ? 0 : selfAssembly != 0 ? selfAssembly : targetAssembly);
}

int32_t CreateJoint(int32_t selfGuid, int32_t targetGuid, int32_t kind, int32_t owner) {
    // The checks come before the joint is made, so a refusal leaves no joint behind.
    if (selfGuid == targetGuid || selfGuid == kNone || targetGuid == kNone) return kNone;
    // The kind indexes the table above, which has eight entries: 0 to 7 pass, while -1 and 8 do
    // not.
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kJointKinds))) return kNone;
    QVEntity* self = Find(selfGuid, owner);
    QVEntity* target = Find(targetGuid, owner);
    if (!self || !target) return kNone;
    const bool isWeld = kJointKinds[kind] == QVSplitJointIndex;
    if (isWeld && (!MayWeld(*self) || !MayWeld(*target))) return kNone;

    QVJoint* joint = JointHelper::CreateJoint(kJointKinds[kind], owner);
    if (!joint) return kNone;
    joint->SetParent(self);
    joint->GetJoint().ConnectedAnchor.Set({});
    joint->GetJoint().Anchor.Set({});
    if (isWeld) {
        // Both casts to a part succeed here, because MayWeld has refused anything else. The static
        // cast rests on the kind that was asked for.
        StartWeld(static_cast<QVSplitJoint&>(*joint), *self->As<QVScenePrimitive>(), *target->As<QVScenePrimitive>());
    }
    // The target comes last, as in MakeJoints: by then the joint has its parent, its anchors and,
    // for a weld, its assembly numbers.
    joint->GetJoint().ConnectedTarget.Set(targetGuid);
    return joint->GetGuid();
}

/// Collects the joints about a part into `list`, and with `all` those of the whole group joined to it.
void CollectJoints(const QVEntity* entity, bool all, std::vector<int32_t>& list) {
    // The list doubles as the record of what was visited: a joint goes in before the walk crosses
    // it, which ends rings. Take joint 1 held by A and aimed at B, and joint 2 held by B and aimed
    // at C: from A the result is 1, or 1 and 2 with the whole group.
    const auto* part = entity ? entity->As<QVScenePrimitive>() : nullptr;
    if (!part) return;
    const auto isListed = [&](int32_t guid) { return std::ranges::find(list, guid) != list.end(); };
    const auto parentOf = [](const QVJoint& joint) { return joint.GetParent(); };
    // These welds are known by GUID. One whose entity cannot be found is still listed, but not
    // followed.
    for (const int32_t guid : part->ConnectSplitJoints()) {
        if (isListed(guid)) continue;
        list.push_back(guid);
        const auto* joint = CoreFunction::GetQVEntityByGuid<QVJoint>(guid, part->owner);
        if (all && joint) CollectJoints(parentOf(*joint), all, list);
    }
    // Joints that the part holds as children are followed to their target; the other two loops go
    // to the joint's parent. A target that cannot be found is passed on as null, and that call
    // returns at once.
    for (const QVEntity* child : part->GetChildren()) {
        const auto* joint = child->As<QVJoint>();
        if (!joint || isListed(joint->GetGuid())) continue;
        list.push_back(joint->GetGuid());
        if (all) CollectJoints(Find(joint->GetJoint().ConnectedTarget(), part->owner), all, list);
    }
    for (const Handle<JointEntity>& handle : part->ConnectJointGoTreeIds()) {
        const auto* joint = handle ? handle->As<QVJoint>() : nullptr;
        if (!joint || isListed(joint->GetGuid())) continue;
        list.push_back(joint->GetGuid());
        if (all) CollectJoints(parentOf(*joint), all, list);
    }
}

std::optional<std::vector<int32_t>> GetAllLinkedJoint(int32_t owner, int32_t guid, bool all,
                                                      std::optional<std::vector<int32_t>> list) {
    const auto* part = CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(guid, owner);
    // Something that is not a part gives the caller's list back as it came, nil included.
    if (!part) return list;
    std::vector<int32_t> joints = list.value_or(std::vector<int32_t>());
    // Joints already in the caller's list count as visited, so with the whole group the walk does
    // not continue beyond them.
    CollectJoints(part, all, joints);
    return joints;
}

std::vector<int32_t> LinkedJoints(const QVEntity& part, bool all) {
    std::vector<int32_t> joints;
    CollectJoints(&part, all, joints);
    return joints;
}

void DeleteLinkedJoints(int32_t guid, int32_t owner) {
    const QVEntity* part = Find(guid, owner);
    if (!part) return;
    // The list is taken first, so that destroying joints does not disturb a loop over the part's
    // children. The GUIDs are looked up again one by one, and a joint that went with an earlier
    // one is skipped.
    const std::vector<int32_t> joints = LinkedJoints(*part, false);
    for (auto joint = joints.rbegin(); joint != joints.rend(); ++joint) {
        if (QVEntity* entity = Find(*joint, owner)) Destroy(*entity);
    }
}

std::optional<std::vector<int32_t>> GetConnectedParts(int32_t guid, bool all, int32_t owner) {
    const auto* part = CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(guid, owner);
    if (!part) return std::nullopt;
    const std::vector<int32_t> joints = LinkedJoints(*part, all);
    // Nil means no part or no joints. Joints whose other ends cannot be found give an empty list
    // instead.
    if (joints.empty()) return std::nullopt;
    std::vector<int32_t> parts;
    const auto add = [&](int32_t found) {
        // Both ends of a joint come through here, so the start and the parts shared by several
        // joints turn up repeatedly. They are dropped, as are GUIDs without an entity.
        if (found != guid && Find(found, owner) && std::ranges::find(parts, found) == parts.end()) {
            parts.push_back(found);
        }
    };
    for (const int32_t jointGuid : joints) {
        const auto* joint = CoreFunction::GetQVEntityByGuid<QVJoint>(jointGuid, owner);
        if (!joint) continue;
        if (const QVEntity* parent = joint->GetParent()) add(parent->GetGuid());
        add(joint->GetJoint().ConnectedTarget());
    }
    return parts;
}

/// Leaves the list of GetChildrenForLua alone, unlike its first form, which emptied it under a script's loop.
Vector3 GetAttachmentPos(int32_t guid, int32_t owner) {
    const QVEntity* parent = Find(guid, owner);
    if (!parent) return {};
    for (const QVEntity* child : parent->GetChildren()) {
        const auto* placed = child->IsA(QVAttachmentIndex) ? child->As<QVBasePrimitive>() : nullptr;
        if (placed) return placed->Transform.WorldPosition();
    }
    // The same zero answers for a missing parent and for one without an attachment.
    return {};
}

QVEntity* GetHookByTool(const QVEntity* tool) {
    if (!tool || tool->GetChildren().empty()) return nullptr;
    // Takes the first child without a look at its kind.
    return tool->GetChildren().front();
}

/// The part that the tool's hook is welded to: the hook itself when it holds the weld.
QVEntity* GetConnectedPart(const QVEntity* tool) {
    QVEntity* hook = GetHookByTool(tool);
    if (!hook) return nullptr;
    for (const QVEntity* child : hook->GetChildren()) {
        if (child->Info.ClassNameIndex() == QVSplitJointIndex) return hook;
    }
    // Otherwise the weld has to lie within the tool and aim at the hook. One held by a part
    // outside the tool is not found, and the answer is nil.
    for (const QVEntity* descendant : tool->GetDescendants()) {
        const auto* weld = descendant->As<QVSplitJoint>();
        if (weld && weld->joint.ConnectedTarget() == hook->GetGuid()) return weld->GetParent();
    }
    return nullptr;
}

/// The volume that stands for a placed object, by its shape, and the layers that it asks about. Boxes are not turned.
std::pair<physics::Volume, int32_t> TriggerVolume(const QVSceneInfo& object, const Node& node) {
    constexpr int32_t kAllLayers = -1;
    // Leaves out layer 2 and asks about the rest.
    constexpr int32_t kQueriedLayers = ~(1 << 2);
    const Vector3 position = node.Position();
    const auto* part = object.As<QVBasePart>();
    if (!part) {
        const Bounds bounds = GameObjectExtensions::CalculateMeshBounds(node);
        return {physics::Box{position, bounds.extents, {}}, kQueriedLayers};
    }
    switch (part->Mesh.Shape()) {
        // The node's scale holds the mesh's own factor; the world size is what users see.
        case MeshTypes::Cube: {
            const Vector3 size = part->Transform.GetDerivedLocalScale(Coordinate::World);
            // A box takes half its size: 4 by 2 by 6 becomes 2, 1, 3.
            return {physics::Box{position, size * 0.5f, {}}, kQueriedLayers};
        }
        case MeshTypes::Sphere: {
            const auto* sphere = node.GetComponent<physics::SphereCollider>();
            // Without a sphere collider the radius is 0, which leaves just the centre point.
            const float radius = sphere ? sphere->Radius() * node.LocalScale().x : 0;
            return {physics::Sphere{position, radius}, kAllLayers};
        }
        case MeshTypes::Capsule: {
            const auto* capsule = node.GetComponent<physics::CapsuleCollider>();
            const float scale = node.LocalScale().y;
            const float radius = capsule ? scale * capsule->Radius() : 0;
            // The distance from the middle to the centre of an end cap. With scale 2, radius 0.5
            // and height 2, the scaled radius is 1 and the reach is 2 * 2 * 0.5 - 1 = 1, so the
            // capsule is 4 long from tip to tip.
            const float reach = capsule ? scale * capsule->Height() * 0.5f - radius : 0;
            const Vector3 axis = node.Rotation() * Vector3{0, reach, 0};
            return {physics::Capsule{position - axis, position + axis, radius}, kAllLayers};
        }
        default: return {physics::Box{position, part->Transform.Size() * 0.5f, {}}, kQueriedLayers};
    }
}

std::optional<std::vector<int32_t>> GetTriggeringPart(int32_t guid, int32_t owner) {
    const auto* object = CoreFunction::GetQVEntityByGuid<QVSceneInfo>(guid, owner);
    const Node* node = object ? object->GetGameObject() : nullptr;
    if (!node) return std::nullopt;
    const auto [volume, layers] = TriggerVolume(*object, *node);
    std::vector<int32_t> guids;
    for (const physics::Collider* collider :
         QVEntityManager::GetPhysicsScene(owner).Overlap(volume, {.layers = layers})) {
        // Colliders on the object's own node are left out. An entity that overlaps with several
        // colliders is listed once.
        const QVEntity* entity = &collider->GetNode() == node ? nullptr : PhysicsHelper::EntityOf(collider);
        if (entity && std::ranges::find(guids, entity->GetGuid()) == guids.end()) guids.push_back(entity->GetGuid());
    }
    return guids;
}

QVSceneInfo* FindPlaced(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVSceneInfo>(guid, owner);
}

int32_t GetNetworkOwner(int32_t guid, int32_t owner) {
    const QVSceneInfo* placed = FindPlaced(guid, owner);
    return placed ? PhysicsHelper::GetNetworkOwner(placed) : kNone;
}

void SetNetworkOwner(int32_t guid, int32_t playerId, int32_t owner) {
    // The two flags make an object that is not synchronised yet keep the request, and make avatars
    // in the joined group link their joints again.
    if (QVSceneInfo* placed = FindPlaced(guid, owner)) PhysicsHelper::SetNetworkOwner(placed, playerId, true, true);
}

bool GetNetworkOwnershipAuto(int32_t guid, int32_t owner) {
    const QVSceneInfo* placed = FindPlaced(guid, owner);
    return placed && PhysicsHelper::GetNetworkOwnershipAuto(placed);
}

void SetNetworkOwnershipAuto(int32_t guid, int32_t owner) {
    if (QVSceneInfo* placed = FindPlaced(guid, owner)) PhysicsHelper::SetNetworkOwnershipAuto(placed, true);
}

/// Welds every weldable part of the model to the first. A second call welds them again.
void MakeJoints(int32_t guid, int32_t owner) {
    const auto* model = CoreFunction::GetQVEntityByGuid<QVModel>(guid, owner);
    if (!model) return;
    std::vector<QVEntity*> candidates;
    // Collected before the first weld is made, since the welds become children of the first part
    // and would change the descendants during the loop.
    for (QVEntity* descendant : model->GetDescendants()) {
        if (!descendant->IsDestroyed() && JointHelper::IsCanAutoSplit(descendant)) candidates.push_back(descendant);
    }
    if (candidates.size() < 2) return;
    QVEntity* hub = candidates.front();
    for (const QVEntity* candidate : std::span(candidates).subspan(1)) {
        // The welds form a star about the first candidate, so four parts give three welds. Tools
        // are passed over, and when the first candidate is a tool, no weld is made.
        if (hub->IsA(QVToolIndex) || candidate->IsA(QVToolIndex)) continue;
        auto* weld = dynamic_cast<QVSplitJoint*>(JointHelper::CreateJoint(QVSplitJointIndex, owner));
        if (!weld) continue;
        weld->SetParent(hub);
        weld->joint.ConnectedAnchor.Set({});
        weld->joint.Anchor.Set({});
        // SplitTreeUpdateGuid is not set here, unlike in StartWeld.
        weld->joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
        weld->joint.ConnectedTarget.Set(candidate->GetGuid());
    }
}

}  // namespace

void BindJoints(ScriptApi& api) {
    using lua::Defaults;
    // GetAllLinkedJoint takes the owner before the GUID, unlike its neighbours. Its last two
    // arguments may be left out, and then mean the one part and no list.
    api.Helper()
        .Function("CreateJoint", &CreateJoint,
                  "selfGuid, targetGuid, kind, owner: 0 fixed, 1 weld, 2 hinge, 3 spring, 4 character, 5 slider, 6 "
                  "rope, 7 rod; -1 when it cannot be made")
        .Function("GetAllLinkedJoint", &GetAllLinkedJoint, Defaults(false, std::optional<std::vector<int32_t>>()),
                  "owner, guid [, wholeGroup [, list]]: the list, filled")
        .Function("DeleteLinkedJoints", &DeleteLinkedJoints, "guid, owner")
        .Function("GetConnectedParts", &GetConnectedParts, "guid, wholeGroup, owner: nil without joints")
        .Function("GetTriggeringPart", &GetTriggeringPart, "guid, owner: what overlaps it, by its shape")
        .Function("GetAttachmentPos", &GetAttachmentPos, "parentGuid, owner: of its first attachment")
        .Function("GetHookByTool", &GetHookByTool, "tool: its first child")
        .Function("QVModel_MakeJoints", &MakeJoints, "guid, owner: welds its parts to the first of them")
        .Function("GetConnectedPart", &GetConnectedPart, "tool: the part that its hook is welded to")
        .Function("GetNetworkOwner", &GetNetworkOwner, "guid, owner: the player's uid, 0 for the server, -1 for none")
        .Function("SetNetworkOwner", &SetNetworkOwner, "guid, playerUid, owner: with what is joined to it")
        .Function("GetNetworkOwnershipAuto", &GetNetworkOwnershipAuto, "guid, owner")
        .Function("SetNetworkOwnershipAuto", &SetNetworkOwnershipAuto, "guid, owner: not for avatars");
    api.Objects(QVScenePrimitiveIndex)
        .Method(
            "GetTouchingParts",
            [](const QVSceneInfo& object) {
                // A part without a node gives an empty array here, where GetTriggeringPart gives
                // nil.
                std::vector<QVEntity*> touching;
                for (const int32_t guid :
                     GetTriggeringPart(object.GetGuid(), object.owner).value_or(std::vector<int32_t>())) {
                    touching.push_back(QVEntityManager::GetQVEntityByGuid(guid, object.owner));
                }
                return lua::Array<QVEntity*>{std::move(touching)};
            },
            "what overlaps it, by its shape")
        .LuaMethod("GetNetworkOwner", "the player whose client simulates it, or nil for the server")
        .LuaMethod("SetNetworkOwner", "[player]: with what is joined to it; nil gives it to the server");
    api.Objects(QVHingeJointIndex)
        .Describe("TargetVelocity",
                  "in degrees a second: the speed that the motor drives the hinge at while UseMotor is true and "
                  "Force is above 0");
    // The method passes the model's own GUID and owner, so it runs the same code as
    // QVModel_MakeJoints.
    api.Objects(QVModelIndex)
        .Method(
            "MakeJoints", [](const QVModel& model) { MakeJoints(model.GetGuid(), model.owner); },
            "welds its parts to the first of them");
}

}  // namespace qv
