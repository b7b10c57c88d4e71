#pragma once

#include "fixtures/parts/parts_test.h"
#include "fixtures/scripting/script_test.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"

namespace qv::test {

/// Parts, joints and both script states. FixedStep runs a world's fixed step as the frame loop does.
class JointsTest : public ScriptTest {
protected:
    JointsTest();

    /// An awake part under `parent`, or under the world's workspace.
    static QVPart& AddPart(Vector3 position, bool anchored = false, int32_t owner = SERVER_OWNER,
                           const QVEntity* parent = nullptr);

    /// A joint of kind T on `parent` that aims at `target`; `setUp` runs before it wakes.
    template <class T>
    static T& Connect(QVScenePrimitive& parent, const QVScenePrimitive& target, auto setUp) {
        T& joint = MakeEntity<T>(parent.owner);
        joint.joint.ConnectedTarget.Set(target.GetGuid());
        setUp(joint.joint);
        joint.EnterWorld();
        joint.SetParent(&parent);
        return joint;
    }
    template <class T>
    static T& Connect(QVScenePrimitive& parent, const QVScenePrimitive& target) {
        return Connect<T>(parent, target, [](auto&) {});
    }

    /// A weld, as a script makes one: its home is `home`, or a fresh GUID.
    static QVSplitJoint& Weld(QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t home = 0);

    /// Deletions, assemblies and physics, once.
    static void FixedStep(int32_t owner = SERVER_OWNER);

    /// Fixed steps for that long.
    static void Simulate(float seconds, int32_t owner = SERVER_OWNER);

    /// The assembly that moves the part, or null.
    static QVSplitParent* AssemblyOf(const QVScenePrimitive& part);
};

}  // namespace qv::test
