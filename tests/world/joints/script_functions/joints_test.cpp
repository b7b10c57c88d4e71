/*
 * Tests the joint functions that scripts call, and the C++ checks behind them: which pairs can be
 * joined, how joined parts are found and freed, and how a model is welded to one of its parts.
 * Most tests build a few parts in C++, pass their GUIDs to Lua through Server, and compare the
 * printed text or the entities left behind. In that text a tab separates the values of one print
 * and "|" separates one print from the next.
 */
#include <gmock/gmock.h>

#include <mutex>

#include "characters/tools/hook.h"
#include "characters/tools/tool.h"
#include "characters/tools/tools_module.h"
#include "core/scene_format/scene_file_hooks.h"
#include "fixtures/avatar/avatar_test.h"
#include "resources/store/local_resources.h"
#include "world/joints/joint_helper.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_joint.h"
#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/part.h"

namespace qv {
namespace {

class JointsTest : public test::AvatarTest {
protected:
    JointsTest() {
        RegisterJointClasses();
        static std::once_flag connected;
        // The fixture is constructed anew for every test, so the flag keeps ConnectJoints to one
        // call per process.
        std::call_once(connected, ConnectJoints);
        SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    }
    // The hook is global and outlives the fixture, so it is emptied here and set again by the next
    // constructor.
    ~JointsTest() override { SceneFileHooks::Get().loadTemplateBundle = {}; }

    static QVPart& AddCube(Vector3 position) {
        auto& cube = Spawn<QVPart>(Workspace());
        cube.Transform.SetPosition(position);
        return cube;
    }

    // Runs `code` with `h` as the script helper and `a`, `b`, `c` as GUIDs; tests pass 0 for those
    // they do not use. Only the prefix goes through fmt::format, so braces in `code` are left as
    // they are.
    std::string Server(const std::string& code, int32_t a, int32_t b, int32_t c) {
        return RunOnServer(fmt::format("local h, a, b, c = ScriptApiHelper, {}, {}, {} ", a, b, c) + code);
    }
};

// The five calls try a part with itself, kind 8, a GUID that names nothing, and the entity `c`
// first as target and then as source. Each returns -1.
TEST_F(JointsTest, AJointIsMadeOnlyBetweenTwoThatCanTakeIt) {
    QVPart& a = AddCube({});
    const QVPart& b = AddCube({1, 0, 0});
    const QVEntity& folder = Spawn(Workspace());
    EXPECT_EQ(Server(R"(
        print(h.CreateJoint(a, a, 0, 1), h.CreateJoint(a, b, 8, 1), h.CreateJoint(a, 999, 0, 1), h.CreateJoint(a, c, 1, 1),
              h.CreateJoint(c, a, 1, 1)))",
                     a.GetGuid(), b.GetGuid(), folder.GetGuid()),
              "-1\t-1\t-1\t-1\t-1");
    // A joint is made as a child of its source, so empty child lists show that a refused call
    // leaves nothing behind.
    EXPECT_TRUE(a.GetChildren().empty());
    EXPECT_TRUE(folder.GetChildren().empty());
}

TEST_F(JointsTest, ASecondWeldBetweenTwoPartsIsRefusedInEitherDirection) {
    const QVPart& a = AddCube({});
    const QVPart& b = AddCube({1, 0, 0});
    const QVPart& c = AddCube({2, 0, 0});
    EXPECT_TRUE(JointHelper::CanConnectJoint(&a, &b, QVSplitJointIndex));
    ASSERT_NE(Server("print(h.CreateJoint(a, b, 1, 1))", a.GetGuid(), b.GetGuid(), 0), "-1");
    // The one weld from `a` to `b` blocks the pair both ways round, so the check has to look at
    // joints that aim at a part as well as those that hang on it.
    EXPECT_FALSE(JointHelper::CanConnectJoint(&a, &b, QVSplitJointIndex));
    EXPECT_FALSE(JointHelper::CanConnectJoint(&b, &a, QVSplitJointIndex));
    // Another pair, and another kind of joint, are still free.
    EXPECT_TRUE(JointHelper::CanConnectJoint(&b, &c, QVSplitJointIndex));
    EXPECT_TRUE(JointHelper::CanConnectJoint(&b, &a, QVHingeJointIndex));
}

// A hook is welded only to what sits under the same ancestor that is neither a model nor a folder; a tool takes no
// joint, and only parts and their like are welded by a model's automatic welding.
TEST_F(JointsTest, AHookIsWeldedOnlyWithinItsHolderAndAToolNever) {
    // Hooks and tools are spawned below, and the fixture's constructor registers only the joint
    // classes.
    RegisterToolClasses();
    QVPart& holder = AddCube({});
    QVPart& other = AddCube({3, 0, 0});
    auto& model = Spawn<QVModel>(holder);
    auto& folder = Spawn<QVFolder>(model);
    const auto& hook = Spawn<QVHook>(folder);
    const QVPart& sibling = Spawn<QVPart>(model);
    const QVPart& elsewhere = Spawn<QVPart>(Spawn<QVModel>(other));
    const auto& tool = Spawn<QVTool>(Workspace());

    // The way up from the hook passes the folder and the model and stops at `holder`, the first
    // ancestor that is neither. The workspace has no such ancestor, which gives null.
    EXPECT_EQ(JointHelper::GetSpiltHookParent(hook), &holder);
    EXPECT_EQ(JointHelper::GetSpiltHookParent(Workspace()), nullptr);
    struct Case {
        const QVEntity* source;
        const QVEntity* target;
        int32_t kind;
        bool can;
    };
    // `hook` and `elsewhere` have different holders, `holder` and `other`, so a weld is refused
    // while a hinge is allowed: the rule about holders binds welds only. The tool is refused as
    // source and as target, and a null target is answered with false.
    for (const Case c :
         {Case{&hook, &sibling, QVSplitJointIndex, true}, Case{&sibling, &hook, QVSplitJointIndex, true},
          Case{&hook, &elsewhere, QVSplitJointIndex, false}, Case{&hook, &elsewhere, QVHingeJointIndex, true},
          Case{&hook, &Workspace(), QVSplitJointIndex, false}, Case{&tool, &sibling, QVHingeJointIndex, false},
          Case{&sibling, &tool, QVSplitJointIndex, false}, Case{&sibling, nullptr, QVHingeJointIndex, false}}) {
        EXPECT_EQ(JointHelper::CanConnectJoint(c.source, c.target, c.kind), c.can)
            << c.source->Info.Name() << " to " << (c.target ? c.target->Info.Name() : "none") << " as " << c.kind;
    }

    // The casts give the list one element type, which the range-for needs to deduce it.
    for (const QVEntity* entity : {static_cast<const QVEntity*>(&model), static_cast<const QVEntity*>(&folder),
                                   static_cast<const QVEntity*>(&tool), static_cast<const QVEntity*>(nullptr)}) {
        EXPECT_FALSE(JointHelper::IsCanAutoSplit(entity)) << (entity ? entity->Info.Name() : "none");
    }
    EXPECT_TRUE(JointHelper::IsCanAutoSplit(&hook));
    EXPECT_TRUE(JointHelper::IsCanAutoSplit(&sibling));
}

// Builds a-b-c with two kinds of joint. From `a` one joint is linked directly; with the extra
// `true` the search goes on through `b` and finds 2, and GetConnectedParts likewise finds both `b`
// and `c`. An unknown GUID gives nil. `b` is the target of one joint and the source of the other,
// so deleting its linked joints frees all three parts.
TEST_F(JointsTest, WeldedPartsAreFoundThroughTheirJointsAndComeApartAgain) {
    QVPart& a = AddCube({});
    QVPart& b = AddCube({1, 0, 0});
    QVPart& c = AddCube({2, 0, 0});
    EXPECT_EQ(Server(R"(
        local ab, bc = h.CreateJoint(a, b, 1, 1), h.CreateJoint(b, c, 0, 1)
        print(h.GetAllLinkedJoint(1, a).Count, h.GetAllLinkedJoint(1, a, true).Count, h.GetConnectedParts(a, true, 1).Count)
        print(h.GetParent(ab, 1) == a, h.GetConnectedParts(c, false, 1)[0] == b, h.GetConnectedParts(999, false, 1))
        h.DeleteLinkedJoints(b, 1))",
                     a.GetGuid(), b.GetGuid(), c.GetGuid()),
              "1\t2\t2|true\ttrue\tnil");
    test::StepFrames();
    // With no joints left the result is nil, not an empty list, so a script must test for it
    // before reading Count.
    EXPECT_EQ(Server("print(h.GetConnectedParts(a, true, 1), h.GetConnectedParts(c, true, 1))", a.GetGuid(),
                     b.GetGuid(), c.GetGuid()),
              "nil\tnil");
}

TEST_F(JointsTest, TheAttachmentPositionLeavesTheChildListAlone) {
    const QVPart& a = AddCube({});
    Spawn<QVPart>(a);
    // The child list is taken before GetAttachmentPos runs and counted after it, so a function
    // that added to that list or emptied it would print something other than 1.
    EXPECT_EQ(Server(R"(
        local children = h.GetChildrenForLua(a, 1)
        print(h.GetAttachmentPos(a, 1), children.Count))",
                     a.GetGuid(), 0, 0),
              "(0, 0, 0)\t1");
}

TEST_F(JointsTest, AModelIsWeldedToItsFirstPartOnceForEachCall) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& a = Spawn<QVPart>(model);
    const QVPart& b = Spawn<QVPart>(model);
    const QVPart& c = Spawn<QVPart>(a);
    // The targets of the welds that hang on `a`, in the order of its children.
    const auto welds = [&] {
        std::vector<int32_t> targets;
        for (const QVEntity* child : a.GetChildren()) {
            if (const auto* weld = child->As<QVSplitJoint>()) targets.push_back(weld->joint.ConnectedTarget());
        }
        return targets;
    };
    Server("h.QVModel_MakeJoints(a, 1)", model.GetGuid(), 0, 0);
    // `c` comes before `b` because it is a child of `a`: the parts are taken depth first, each
    // part's children before its next sibling.
    EXPECT_THAT(welds(), testing::ElementsAre(c.GetGuid(), b.GetGuid()));
    // The second call on the model welds both pairs again, so 2 + 2 = 4: pairs that are already
    // welded are not skipped here. The call on `a`, a part and not a model, adds nothing.
    Server("h.QVModel_MakeJoints(a, 1) h.QVModel_MakeJoints(b, 1)", model.GetGuid(), a.GetGuid(), 0);
    EXPECT_EQ(welds().size(), 4u);
}

TEST_F(JointsTest, AWeldedModelHoldsAsOneBodyUntilItsJointsAreDeleted) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& hub = AddCube({0, 10, 0});
    QVPart& b = AddCube({1, 10, 0});
    QVPart& c = AddCube({2, 10, 0});
    // `hub` goes in first, which makes it the part that the others are welded to; the two children
    // checked below are those welds.
    for (QVPart* part : {&hub, &b, &c}) part->SetParent(&model);
    // Held by the one anchored part, the others stay up only while they are welded to it.
    hub.PhysicsProperty.Anchored.Set(true);
    b.PhysicsProperty.Anchored.Set(false);
    c.PhysicsProperty.Anchored.Set(false);
    Server("h.QVModel_MakeJoints(a, 1)", model.GetGuid(), 0, 0);
    ASSERT_EQ(hub.GetChildren().size(), 2u);
    test::StepFrames(30);
    EXPECT_NEAR(b.Transform.WorldPosition().y, 10, 0.01f);
    EXPECT_NEAR(c.Transform.WorldPosition().y, 10, 0.01f);

    // Both welds hang on `hub`, so deleting its joints lets `b` and `c` fall more than one unit in
    // 30 frames, while the anchored hub stays.
    Server("h.DeleteLinkedJoints(a, 1)", hub.GetGuid(), 0, 0);
    test::StepFrames(30);
    EXPECT_LT(b.Transform.WorldPosition().y, 9);
    EXPECT_LT(c.Transform.WorldPosition().y, 9);
    EXPECT_NEAR(hub.Transform.WorldPosition().y, 10, 0.01f);
}

TEST_F(JointsTest, APartsLookGoesByMaterialTypeNumber) {
    QVPart& part = AddCube({});
    const auto& model = Spawn<QVModel>(Workspace());
    // A model has no material and takes no special mesh, so both calls on it give -1. Two calls on
    // the same part return different values, so the second does not hand back the first one's
    // mesh.
    EXPECT_EQ(Server(R"(
        h.QVMaterial_SetMaterial(a, 3, 1)
        print(h.QVMaterial_GetMaterial(a, 1), h.QVMaterial_GetMaterial(b, 1), h.QVPart_CreateSpecialMesh(b, 1))
        h.QVMaterial_SetMaterial(a, 54, 1)
        print(h.QVMaterial_GetMaterial(a, 1), h.QVPart_CreateSpecialMesh(a, 1) ~= h.QVPart_CreateSpecialMesh(a, 1)))",
                     part.GetGuid(), model.GetGuid(), 0),
              "3\t-1\t-1|54\ttrue");
    // Scripts set and read the number 54, while the part itself stores a name, so the number is
    // translated in both directions.
    EXPECT_EQ(part.Material.Material(), "qiang09");
}

}  // namespace
}  // namespace qv
