#pragma once

#include "fixtures/parts/parts_test.h"
#include "fixtures/scripting/script_test.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"

namespace qv::test {

/// Registers the joint classes and their hooks, and the meshes that parts are made of.
void PrepareJoints();

/// A joint of kind T on `parent` that aims at `target`; `setUp` runs before it wakes.
template <class T>
T& ConnectJoint(QVScenePrimitive& parent, const QVScenePrimitive& target, auto setUp) {
    T& joint = MakeEntity<T>(parent.owner);
    joint.joint.ConnectedTarget.Set(target.GetGuid());
    setUp(joint.joint);
    joint.EnterWorld();
    joint.SetParent(&parent);
    return joint;
}

/// A weld, as a script makes one: its home is `home`, or a fresh GUID.
QVSplitJoint& WeldParts(QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t home = 0);

/// The assembly that moves the part, or null.
QVSplitParent* AssemblyOf(const QVScenePrimitive& part);

/// Parts, joints and both script states. FixedStep runs a world's fixed step as the frame loop does.
class JointsTest : public ScriptTest {
protected:
    JointsTest();

    /// An awake part under `parent`, or under the world's workspace.
    static QVPart& AddPart(Vector3 position, bool anchored = false, int32_t owner = SERVER_OWNER,
                           const QVEntity* parent = nullptr);

    template <class T>
    static T& Connect(QVScenePrimitive& parent, const QVScenePrimitive& target, auto setUp) {
        return ConnectJoint<T>(parent, target, setUp);
    }
    template <class T>
    static T& Connect(QVScenePrimitive& parent, const QVScenePrimitive& target) {
        return ConnectJoint<T>(parent, target, [](auto&) {});
    }
    static QVSplitJoint& Weld(QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t home = 0) {
        return WeldParts(parent, target, home);
    }

    /// Deletions, assemblies and physics, once.
    static void FixedStep(int32_t owner = SERVER_OWNER);

    /// Fixed steps for that long.
    static void Simulate(float seconds, int32_t owner = SERVER_OWNER);
    static QVSplitParent* AssemblyOf(const QVScenePrimitive& part) { return test::AssemblyOf(part); }
};

}  // namespace qv::test
