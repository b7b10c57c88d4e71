/*
 * Switches the parts of tools between worn and lying in the world. PickUpGoods strips a part or
 * its welded assembly of joints, simulation and synchronisation and cuts the welds leading out of
 * the tool; ToolDrop goes the other way, restoring colliders and physics, placing the nodes ahead
 * of the former holder and raising a script event. The assembly's IsHook flag carries the state
 * between the two: set on pick-up, cleared on drop. Pick-ups are also rate-limited by one time
 * stamp shared by the whole process, which TakePickUpTurn writes and ResetPickUpTurn rewinds.
 */
#include "characters/tools/tool_entity_service.h"

#include "characters/avatar/avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/tools/tool.h"
#include "characters/tools/tool_events.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/tasks/clock.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

// Seconds, compared with differences of Clock::Time().
constexpr double kPickUpInterval = 0.04;
constexpr float kDropDistance = 1;
constexpr float kObstacleGap = 0.1f;
/// Seconds after the service's drop before the tool may be picked up again.
constexpr double kDropPickUpBlockSeconds = 3;

// Starts one interval before zero, so that a touch at time 0 already gets its turn: 0 - (-0.04) is
// 0.04, which is not below the interval.
double lastPickUpTime = -kPickUpInterval;

/// The part, or the members of its assembly, as far as they are awake; none when the part or its assembly is not.
std::vector<QVScenePrimitive*> AwakeMembers(QVScenePrimitive& part) {
    if (!EntityExtension::IsValid(&part)) return {};
    const WeldedAssembly* assembly = part.SplitParent();
    if (!assembly) return {&part};
    if (!EntityExtension::IsValid(assembly)) return {};
    // A copy, so filtering leaves the assembly's own list alone, and the callers' loops stay valid
    // even if joining or releasing joints changes the membership.
    std::vector<QVScenePrimitive*> members = assembly->Members();
    std::erase_if(members, [](const QVScenePrimitive* member) { return !EntityExtension::IsValid(member); });
    return members;
}

/// Whether `holder` is the nearest tool, or the nearest accessory, above the entity.
bool BelongsTo(const QVEntity& entity, const QVEntity* holder) {
    return std::ranges::any_of(std::array{QVToolIndex, QVAccessoryIndex}, [&](int16_t kind) {
        return entity.GetCurAncestry([&](QVEntity& above) { return above.IsKindOf(kind); }) == holder;
    });
}

// The object must have a node, which both callers check first. The body may be null; otherwise it
// is left kinematic, and the caller decides what becomes of it.
void StopSimulating(QVSceneInfo& object, physics::Body* body) {
    for (physics::Joint* joint : object.GetGameObject()->GetComponents<physics::Joint>()) joint->Destroy();
    if (body) body->SetKinematic(true);
    object.DestroyPhySyncComponent(true);
}

/// Where a tool dropped from that holder lands: in front of the avatar that held or carried it.
Vector3 DropPosition(const QVEntity& previous) {
    // Used when no avatar can be found, for example when a backpack's player has no character.
    constexpr Vector3 kNowhere{0, 0.25f, 0};
    const QVSceneInfo* bearer = previous.As<QVAvatar>();
    // A backpack is not below the avatar, so the way leads from its old parent, the player, to the
    // player's character. A starter pack instead has the avatar as its parent, and an avatar that
    // held the tool itself was already found by the cast above.
    if (previous.IsKindOf(QVBackpackIndex)) {
        const QVEntity* owner = previous.GetOldParent();
        const auto* player = owner ? owner->As<QVPlayer>() : nullptr;
        bearer = player ? player->GetCharacter() : nullptr;
    } else if (previous.IsKindOf(QVStarterPackIndex) && previous.GetParent()) {
        bearer = previous.GetParent()->As<QVAvatar>();
    }
    return bearer ? CoreFunction::GetMainPlayerForwardPosition(*bearer) : kNowhere;
}

}  // namespace

QVBasePrimitive& QVToolEntityService::MovedWith(QVScenePrimitive& part) {
    if (WeldedAssembly* assembly = part.SplitParent()) return *assembly;
    return part;
}

// Cuts in two passes: first the welds that are children of this member and aim outside the tool,
// then, if the member itself lies outside, the welds listed as connected to it. A weld whose
// target cannot be resolved is kept in the first pass.
void QVToolEntityService::RemoveInvalidSplitJoint(const QVEntity* toolEntity, const QVScenePrimitive& member) {
    if (!member.SplitParent()) return;
    // The list is copied, so destroying a child does not disturb the walk.
    const std::vector<QVEntity*> children = member.GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!(*child)->IsKindOf(QVSplitJointIndex)) continue;
        const QVEntity* target = member.Resolve(static_cast<JointEntity*>(*child)->ConnectedTargetGuid());
        if (target && !BelongsTo(*target, toolEntity)) (*child)->Destroy();
    }
    if (BelongsTo(member, toolEntity)) return;
    // Destroying a weld may take it off the list, so the list is read anew for each entry.
    for (size_t index = member.ConnectSplitJoints().size(); index-- > 0;) {
        const std::vector<int32_t>& welds = member.ConnectSplitJoints();
        // Covers a list that shrank by more than one entry: if destroying entry 4 of 5 leaves 2
        // entries, indices 3 and 2 are skipped and the loop goes on at 1.
        if (index >= welds.size()) continue;
        if (auto* weld = member.Resolve<JointEntity>(welds[index])) weld->Destroy();
    }
}

WeldedAssembly* QVToolEntityService::PickUpGoods(QVScenePrimitive& part) {
    // The cast is unchecked: it relies on each assembly that SplitParent gives being a
    // QVSplitParent.
    auto* assembly = static_cast<QVSplitParent*>(part.SplitParent());
    if (!assembly) {
        if (!part.GetGameObject()) return nullptr;
        physics::Body* body = part.PhysicsProperty.Rigidbody();
        StopSimulating(part, body);
        // A lone part loses its body altogether; ToolDrop makes a new one when the part has none.
        // In the studio outside a run the body goes at once.
        if (body) CoreFunction::IsStudioAndNonRun() ? body->DestroyImmediate() : body->Destroy();
        return nullptr;
    }

    // The holder is the part's direct parent. Members with the same parent are taken to belong to
    // the tool and skipped; the others have their welds checked.
    const QVEntity* holder = part.GetParent();
    for (const QVScenePrimitive* member : assembly->Members()) {
        if (member->GetParent() != holder) RemoveInvalidSplitJoint(holder, *member);
    }
    // Set before the node check, so an assembly without a node is marked as held too.
    assembly->SplitTree.IsHook = true;
    if (!assembly->GetGameObject()) return assembly;
    StopSimulating(*assembly, assembly->Rigidbody());
    // Unlike a lone part's body, the assembly's is not destroyed here but left to the entity
    // manager.
    QVEntityManager::AddRemoveRigidbody(*assembly);
    return assembly;
}

void QVToolEntityService::SetAllChildsColliderValue(QVScenePrimitive& part, bool held) {
    const WeldedAssembly* assembly = part.SplitParent();
    if (!assembly) return SetColliderValue(part, held);
    if (!assembly->GetGameObject()) return;
    for (QVScenePrimitive* member : assembly->Members()) {
        if (EntityExtension::IsValid(member)) SetColliderValue(*member, held);
    }
}

void QVToolEntityService::SetColliderValue(QVScenePrimitive& part, bool held) {
    if (!part.GetGameObject()) return;
    part.PhysicsProperty.SetActiveNotSync(!held);
    part.PhysicsProperty.CanCollide.Set(!held);
}

void QVToolEntityService::DisablePhysJoint(QVScenePrimitive& part) {
    for (QVScenePrimitive* member : AwakeMembers(part)) member->DisableJoint();
}

void QVToolEntityService::UpdatePhysJoint(QVScenePrimitive& part) {
    for (QVScenePrimitive* member : AwakeMembers(part)) member->UpdateJoint();
}

// A null assembly matches a joint on a part that is not welded; a joint whose parent is no part
// never matches.
bool QVToolEntityService::HasSplitConnectToJoint(const QVEntity& joint, const WeldedAssembly* assembly) {
    const QVEntity* parent = joint.GetParent();
    const auto* part = parent ? parent->As<QVScenePrimitive>() : nullptr;
    return part && part->SplitParent() == assembly;
}

void QVToolEntityService::DeleConnectJoint(JointEntity* joint, const WeldedAssembly* assembly) {
    // A target guid of 0 means that the joint aims at nothing.
    if (!joint || joint->ConnectedTargetGuid() == 0) return;
    const auto* target = joint->Resolve<QVScenePrimitive>(joint->ConnectedTargetGuid());
    // A target that cannot be resolved leaves the joint alone. One without any assembly counts as
    // foreign whenever `assembly` is not null.
    if (target && target->SplitParent() != assembly) joint->Destroy();
}

void QVToolEntityService::ToolEquip(QVScenePrimitive& /*hook*/, QVEntity& humanoid, QVTool& tool) {
    tool.Tool.IsCouldPickUp.Set(false);
    const auto* avatar = humanoid.As<QVAvatar>();
    QVBackpack* backpack = avatar ? QVBackpack::Of(*avatar) : nullptr;
    // Collected first and moved afterwards, so the tree does not change during the walk.
    std::vector<Handle<QVTool>> others;
    humanoid.WalkDescendant<QVTool>([&](QVTool& other) {
        if (&other != &tool) others.emplace_back(other);
    });
    // Moving one may run scripts that move or destroy the others.
    for (const Handle<QVTool>& other : others) {
        if (!other || other->IsDestroyed()) continue;
        backpack ? other->SetParent(backpack) : other->Destroy();
    }
}

void QVToolEntityService::ToolUnEquip(QVScenePrimitive& hook, QVEntity& /*parent*/, QVTool& tool) {
    LuaCmdService::CallLuaEvent(hook.owner, LuaCmdService::OnlyEventType, kToolServiceUnEquip, tool.GetGuid());
}

void QVToolEntityService::ToolDrop(QVScenePrimitive& hook, QVEntity& /*parent*/, QVTool& tool) {
    // The former holder is read from the tool's old parent. Without it there is no place to drop
    // to, so this returns before anything has been changed.
    const QVEntity* previous = hook.Resolve(tool.GoTree.OldParentId());
    if (!previous || previous->IsDestroyed()) return;
    tool.Tool.IsCouldPickUp.Set(false);
    // Holds a handle rather than a reference, because the tool may be destroyed during the three
    // seconds.
    GameResourceManager::Instance().Delay(kDropPickUpBlockSeconds, [handle = Handle<QVTool>(tool)] {
        if (handle && !handle->IsDestroyed() && !handle->Tool.IsCouldPickUp()) handle->Tool.IsCouldPickUp.Set(true);
    });

    QVBasePrimitive* moved = &hook;
    if (auto* assembly = static_cast<QVSplitParent*>(hook.SplitParent())) {
        // The mark comes off before the colliders are switched on and the assembly is queued for
        // an update.
        assembly->SplitTree.IsHook = false;
        assembly->AddUpdateEntity();
        moved = assembly;
    }
    SetAllChildsColliderValue(hook, false);
    // With its physics on again, a part of its own takes a body of its mass.
    if (moved == &hook && hook.GetGameObject() && !hook.GetGameObject()->GetComponent<physics::Body>()) {
        hook.PhysicsProperty.GetRigidbody(true);
    }

    // Found once, so that the part or assembly and the tool's own node land on the same spot.
    const Vector3 position = DropPosition(*previous);
    for (QVSceneInfo* object : {static_cast<QVSceneInfo*>(moved), static_cast<QVSceneInfo*>(&tool)}) {
        Node* node = object->GetGameObject();
        if (!node) continue;
        // Reparenting comes before positioning, so the position set is the final one, whatever the
        // old parent's place was.
        EngineObjectFactory::SetParent(node, object->owner);
        node->SetPosition(position);
    }
    if (Node* node = moved->GetGameObject()) node->SetLayerRecursively(LayerDefine::DefaultLayer);
    LuaCmdService::CallLuaEvent(moved->owner, LuaCmdService::OnlyEventType, kToolServiceDrop, tool.GetGuid());
}

bool QVToolEntityService::TakePickUpTurn() {
    // The clock may have been started again since.
    if (std::abs(Clock::Time() - lastPickUpTime) < kPickUpInterval) return false;
    lastPickUpTime = Clock::Time();
    return true;
}

void QVToolEntityService::ResetPickUpTurn() {
    lastPickUpTime = -kPickUpInterval;
}

Vector3 CoreFunction::GetMainPlayerForwardPosition(const QVSceneInfo& object) {
    const Node* node = object.GetGameObject();
    if (!node) return {};
    const PhysicsRaycastHit hit =
        PhysicsHelper::RaycastHit(node->Position(), node->Forward(), kDropDistance, object.owner);
    // With an obstacle 0.6 ahead the result is 0.5 ahead; with nothing hit it is the full distance
    // of 1.
    return node->Position() + node->Forward() * (hit.Entity ? hit.Distance - kObstacleGap : kDropDistance);
}

}  // namespace qv
