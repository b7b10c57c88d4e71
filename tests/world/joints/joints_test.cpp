/*
 * Prepares what joint tests stand on: registered classes, a default mesh, simulation switched on,
 * and helpers that place parts, weld them and run fixed steps. The fixture's constructor does the
 * registration before a test body runs. Parts and welds get their properties first, then enter the
 * world, and are given their parent last. AssemblyOf reads a part's assembly back, for tests and
 * for WeldParts.
 */
#include "joints_test.h"

#include "core/object_model/guid_helper.h"
#include "engine/tasks/clock.h"
#include "resources/store/game_resource_manager.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joints_module.h"
#include "world/parts/parts_module.h"
#include "world/physics/game_update_service.h"

namespace qv::test {

void PrepareJoints() {
    RegisterPartClasses();
    RegisterJointClasses();
    ConnectJoints();
    GameResourceManager::Instance().LoadDefaultMesh();
    QVAppService::sharedInstance().PhysicsSimulationEnabled = true;
}

QVSplitJoint& WeldParts(QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t home) {
    QVSplitJoint& weld = MakeEntity<QVSplitJoint>(parent.owner);
    weld.joint.ConnectedTarget.Set(target.GetGuid());
    weld.joint.SplitTreeGuid.Set(home != 0 ? home : GuidHelper::CreateGuid());
    const QVSplitParent* own = AssemblyOf(parent);
    const QVSplitParent* other = AssemblyOf(target);
    // Two different assemblies give no single answer, so the weld then records 0, as it does when
    // neither part has one.
    const QVSplitParent* assembly = own && other && own != other ? nullptr : (own ? own : other);
    weld.joint.SplitTreeUpdateGuid.Set(assembly ? assembly->GetGuid() : 0);
    weld.EnterWorld();
    weld.SetParent(&parent);
    return weld;
}

QVSplitParent* AssemblyOf(const QVScenePrimitive& part) {
    return dynamic_cast<QVSplitParent*>(part.SplitParent());
}

JointsTest::JointsTest() {
    PrepareJoints();
}

QVPart& JointsTest::AddPart(Vector3 position, bool anchored, int32_t owner, const QVEntity* parent) {
    QVPart& part = MakeEntity<QVPart>(owner);
    part.Transform.SetPosition(position);
    part.Transform.SetSize(Vector3::One());
    part.PhysicsProperty.Anchored.Set(anchored);
    part.EnterWorld();
    part.SetParent(parent ? parent : &Workspace(owner));
    return part;
}

void JointsTest::FixedStep(int32_t owner) {
    QVGameUpdateService::FixedUpdate(owner);
}

void JointsTest::Simulate(float seconds, int32_t owner) {
    // Rounding keeps a quotient such as 9.9999 from losing a step; a time under half a step runs
    // none.
    for (int steps = RoundToInt(seconds / Clock::FixedDeltaTime()); steps > 0; --steps) FixedStep(owner);
}

}  // namespace qv::test
