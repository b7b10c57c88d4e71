#include "characters/tools/tool_entity_service.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/joint_entity.h"
#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/tasks/clock.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

constexpr double kPickUpInterval = 0.04;
constexpr float kDropDistance = 1;
constexpr float kObstacleGap = 0.1f;

double lastPickUpTime = -kPickUpInterval;

/// The part, or the members of its assembly, as far as they are awake.
std::vector<QVScenePrimitive*> AwakeMembers(QVScenePrimitive& part) {
    const WeldedAssembly* assembly = part.SplitParent();
    if (assembly && !EntityExtension::IsValid(assembly)) return {};
    std::vector<QVScenePrimitive*> members = assembly ? assembly->Members() : std::vector{&part};
    std::erase_if(members, [](const QVScenePrimitive* member) { return !EntityExtension::IsValid(member); });
    return members;
}

/// Whether `holder` is the nearest tool, or the nearest accessory, above the entity.
bool BelongsTo(const QVEntity& entity, const QVEntity* holder) {
    return std::ranges::any_of(std::array{QVToolIndex, QVAccessoryIndex}, [&](int16_t kind) {
        return entity.GetCurAncestry([&](QVEntity& above) { return above.IsKindOf(kind); }) == holder;
    });
}

void RemoveInvalidSplitJoint(const QVEntity* holder, const QVScenePrimitive& member) {
    for (QVEntity* child : member.GetChildren()) {
        if (!child->IsKindOf(QVSplitJointIndex)) continue;
        const QVEntity* target = member.Resolve(static_cast<JointEntity*>(child)->ConnectedTargetGuid());
        if (target && !BelongsTo(*target, holder)) child->Destroy();
    }
    if (BelongsTo(member, holder)) return;
    for (const int32_t guid : std::vector(member.ConnectSplitJoints())) {
        if (auto* weld = member.Resolve<JointEntity>(guid)) weld->Destroy();
    }
}

void StopSimulating(QVSceneInfo& object, physics::Body* body) {
    for (physics::Joint* joint : object.GetGameObject()->GetComponents<physics::Joint>()) joint->Destroy();
    if (body) body->SetKinematic(true);
    object.DestroyPhySyncComponent(true);
}

}  // namespace

QVBasePrimitive& QVToolEntityService::MovedWith(QVScenePrimitive& part) {
    if (WeldedAssembly* assembly = part.SplitParent()) return *assembly;
    return part;
}

void QVToolEntityService::PickUpGoods(QVScenePrimitive& part) {
    auto* assembly = static_cast<QVSplitParent*>(part.SplitParent());
    if (!assembly) {
        if (!part.GetGameObject()) return;
        physics::Body* body = part.PhysicsProperty.Rigidbody();
        StopSimulating(part, body);
        if (body) body->Destroy();
        return;
    }

    const QVEntity* holder = part.GetParent();
    for (const QVScenePrimitive* member : assembly->Members()) {
        if (member->GetParent() != holder) RemoveInvalidSplitJoint(holder, *member);
    }
    assembly->SplitTree.IsHook = true;
    if (!assembly->GetGameObject()) return;
    StopSimulating(*assembly, assembly->Rigidbody());
    QVEntityManager::AddRemoveRigidbody(*assembly);
}

void QVToolEntityService::SetAllChildsColliderValue(QVScenePrimitive& part, bool held) {
    for (QVScenePrimitive* member : AwakeMembers(part)) {
        member->PhysicsProperty.SetActiveNotSync(!held);
        member->PhysicsProperty.CanCollide.Set(!held);
    }
}

void QVToolEntityService::DisablePhysJoint(QVScenePrimitive& part) {
    for (QVScenePrimitive* member : AwakeMembers(part)) member->DisableJoint();
}

void QVToolEntityService::UpdatePhysJoint(QVScenePrimitive& part) {
    for (QVScenePrimitive* member : AwakeMembers(part)) member->UpdateJoint();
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
    return node->Position() + node->Forward() * (hit.Entity ? hit.Distance - kObstacleGap : kDropDistance);
}

}  // namespace qv
