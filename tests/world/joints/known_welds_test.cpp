#include <gmock/gmock.h>

#include <utility>

#include "engine/scene/destruction.h"
#include "joints_test.h"
#include "world/joints/welds/weld_graph.h"

namespace qv::test {
namespace {

// The parts and welds keep what their GUIDs named when they were last looked up, so that a search need not ask the
// world's table at each step. Each change here makes the table answer otherwise than what was kept.
class KnownWeldsTest : public JointsTest {
protected:
    KnownWeldsTest() {
        for (QVPart*& part : parts_) part = &AddPart({0, 0, 0}, true);
        FixedStep();
    }

    /// The parts that a search from `from` reaches, in its order.
    std::vector<QVScenePrimitive*> Reached(QVScenePrimitive& from) const {
        const std::optional<WeldGraph::Group> group = WeldGraph::FindGroupWithout(from, outsider_);
        return group ? std::vector<QVScenePrimitive*>(group->begin(), group->end()) : std::vector<QVScenePrimitive*>{};
    }

    QVPart* parts_[3]{};
    QVPart& outsider_ = AddPart({5, 0, 0}, true);
};

TEST_F(KnownWeldsTest, ASearchFollowsAWeldListEditedInPlace) {
    QVPart& hub = *parts_[0];
    QVSplitJoint& first = Weld(hub, *parts_[1]);
    QVSplitJoint& second = Weld(hub, *parts_[2]);
    FixedStep();
    const std::vector<QVScenePrimitive*> before = Reached(hub);
    ASSERT_EQ(before.size(), 3u);
    const std::optional<WeldGraph::Group> group = WeldGraph::FindGroupWithout(hub, outsider_);
    const std::vector<QVSplitJoint*> hanging(group->HangingAt(0).begin(), group->HangingAt(0).end());
    ASSERT_THAT(hanging, testing::UnorderedElementsAre(&first, &second));

    std::vector<int32_t>& listed = hub.EditLinks().mainSplitJoints;
    std::swap(listed[0], listed[1]);
    EXPECT_EQ(Reached(hub), (std::vector<QVScenePrimitive*>{&hub, before[2], before[1]}));
    const std::optional<WeldGraph::Group> swapped = WeldGraph::FindGroupWithout(hub, outsider_);
    EXPECT_THAT(swapped->HangingAt(0), testing::ElementsAre(hanging[1], hanging[0]));
}

TEST_F(KnownWeldsTest, AReAimedOrMovedWeldIsFollowedToItsNewEnds) {
    QVSplitJoint& weld = Weld(*parts_[0], *parts_[1]);
    FixedStep();
    ASSERT_EQ(Reached(*parts_[0]), (std::vector<QVScenePrimitive*>{parts_[0], parts_[1]}));
    ASSERT_EQ(weld.joint.TargetPart(), parts_[1]);
    ASSERT_EQ(weld.joint.ParentPart(), parts_[0]);

    weld.joint.ConnectedTarget.Set(parts_[2]->GetGuid());
    FixedStep();
    EXPECT_EQ(weld.joint.TargetPart(), parts_[2]);
    EXPECT_EQ(Reached(*parts_[0]), (std::vector<QVScenePrimitive*>{parts_[0], parts_[2]}));

    weld.SetParent(parts_[1]);
    FixedStep();
    EXPECT_EQ(weld.joint.ParentPart(), parts_[1]);
    EXPECT_EQ(Reached(*parts_[2]), (std::vector<QVScenePrimitive*>{parts_[2], parts_[1]}));
}

TEST_F(KnownWeldsTest, AnEndDestroyedAndAnotherMadeWithItsGuidIsTheOneFound) {
    QVSplitJoint& weld = Weld(*parts_[0], *parts_[1]);
    FixedStep();
    const int32_t guid = parts_[1]->GetGuid();
    ASSERT_EQ(weld.joint.TargetPart(), parts_[1]);

    // Until the end of the frame the destroyed part still lies in memory, with its GUID.
    parts_[1]->Destroy();
    EXPECT_EQ(weld.joint.TargetPart(), nullptr);
    QVPart& successor = MakeEntity<QVPart>();
    successor.Guid.Guid.Set(guid);
    successor.PhysicsProperty.Anchored.Set(true);
    successor.EnterWorld();
    successor.SetParent(&Workspace());
    EXPECT_EQ(weld.joint.TargetPart(), &successor);
    FinishDestruction();
}

TEST_F(KnownWeldsTest, AWeldDestroyedAndAnotherMadeWithItsGuidIsTheOneFollowed) {
    QVSplitJoint& weld = Weld(*parts_[0], *parts_[1]);
    FixedStep();
    const int32_t guid = weld.GetGuid();
    ASSERT_EQ(Reached(*parts_[0]), (std::vector<QVScenePrimitive*>{parts_[0], parts_[1]}));

    weld.Destroy();
    QVSplitJoint& successor = MakeEntity<QVSplitJoint>();
    successor.Guid.Guid.Set(guid);
    successor.joint.ConnectedTarget.Set(parts_[2]->GetGuid());
    successor.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    successor.EnterWorld();
    successor.SetParent(parts_[0]);
    // The old weld's place in the list names the new one, while the old one still lies in memory with that GUID.
    ASSERT_EQ(parts_[0]->MainSplitJoints(), std::vector<int32_t>{guid});
    EXPECT_EQ(Reached(*parts_[0]), (std::vector<QVScenePrimitive*>{parts_[0], parts_[2]}));
    FixedStep();
    FinishDestruction();
    EXPECT_EQ(Reached(*parts_[0]), (std::vector<QVScenePrimitive*>{parts_[0], parts_[2]}));
}

}  // namespace
}  // namespace qv::test
