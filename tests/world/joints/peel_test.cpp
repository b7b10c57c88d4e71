#include <gmock/gmock.h>

#include "core/object_model/placed/engine_object_factory.h"
#include "engine/scene/destruction.h"
#include "joints_test.h"

namespace qv {
namespace {

/// A chain whose parts go one by one from the end that holds the home weld, all in one step: each time the rest moves
/// whole to the home of its next weld, which the searches of a debug build check at every step.
class PeelTest : public test::JointsTest {
protected:
    static constexpr int kParts = 7;

    /// With `aimBack`, weld i hangs on part i + 1 and aims at part i; otherwise it hangs on part i and aims at part
    /// i + 1. Either way weld 0 is made first, so its home is the assembly's.
    void MakeChain(bool aimBack) {
        for (int i = 0; i < kParts; ++i) parts_.push_back(&AddPart({i * 1.0f, 0, 0}, true));
        for (int i = 0; i + 1 < kParts; ++i) {
            QVPart& from = *parts_[aimBack ? i + 1 : i];
            QVPart& to = *parts_[aimBack ? i : i + 1];
            welds_.push_back(&Weld(from, to, 7001 + i));
        }
        FixedStep();
    }

    /// Parts `first` to the last are one assembly under the home of weld `home`, listed in chain order, and every
    /// weld among them names it; a part alone is free.
    void ExpectRest(int first, int home) const {
        SCOPED_TRACE(testing::Message() << "from part " << first);
        const QVSplitParent* assembly = AssemblyOf(*parts_[first]);
        if (first == kParts - 1) {
            EXPECT_EQ(assembly, nullptr);
            return;
        }
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(assembly->GetGuid(), 7001 + home);
        EXPECT_EQ(assembly->Members(), std::vector<QVScenePrimitive*>(parts_.begin() + first, parts_.end()));
        EXPECT_EQ(assembly->SplitTree.ChildCount(), kParts - first);
        for (int i = first; i + 1 < kParts; ++i) {
            EXPECT_EQ(welds_[i]->joint.SplitTreeUpdateGuid(), assembly->GetGuid()) << "weld " << i;
        }
    }

    std::vector<QVPart*> parts_;
    std::vector<QVSplitJoint*> welds_;
};

// Whichever way the welds aim, the rest goes to the home of the first weld that a search from its first part meets:
// that of the weld between its first two parts.
TEST_F(PeelTest, TheRestGoesToTheHomeOfTheWeldBetweenItsFirstTwoPartsWhicheverWayTheWeldsAim) {
    for (const bool aimBack : {false, true}) {
        SCOPED_TRACE(aimBack ? "welds aim back" : "welds aim forward");
        MakeChain(aimBack);
        for (int gone = 0; gone + 1 < kParts; ++gone) {
            parts_[gone]->Destroy();
            ExpectRest(gone + 1, gone + 1);
        }
        FixedStep();
        FinishDestruction();
        EXPECT_EQ(AssemblyOf(*parts_.back()), nullptr);
        parts_.clear();
        welds_.clear();
    }
}

// What makes a removal from that end cheap: the rest follows its new assembly through the record that its parts and
// welds share, so that no weld of it is written, however many parts go.
TEST_F(PeelTest, TheRestFollowsItsAssemblyWithoutAWeldOfItBeingWritten) {
    MakeChain(false);
    for (int gone = 0; gone < 3; ++gone) parts_[gone]->Destroy();
    ExpectRest(3, 3);
    for (int i = 3; i + 1 < kParts; ++i) EXPECT_TRUE(welds_[i]->joint.SplitTreeUpdateGuid.IsShared()) << "weld " << i;
    FixedStep();
    FinishDestruction();
}

// The welds of the rest read their assembly's GUID from a record that they share. Files, peers, scripts and copies
// must read and write it as the weld's own value, and a weld that is written so keeps what it was given.
TEST_F(PeelTest, AWeldOfTheRestReadsAndWritesItsAssemblyThroughItsRowAsItsOwnValue) {
    MakeChain(false);
    parts_[0]->Destroy();
    parts_[1]->Destroy();
    ExpectRest(2, 2);
    QVSplitJointComponent& joint = welds_[4]->joint;
    const PropertyInfo& row = *joint.GetSchema().FindByName("SplitTreeUpdateGuid");
    const auto read = [&](const QVSplitJointComponent& component) {
        int32_t value = 0;
        row.Get(component, [&](const void* stored) { value = *static_cast<const int32_t*>(stored); });
        return value;
    };
    EXPECT_EQ(read(joint), 7003);
    EXPECT_EQ(Reloaded(*welds_[4]).joint.SplitTreeUpdateGuid(), 7003);
    EXPECT_EQ(Replicated(*welds_[4]).joint.SplitTreeUpdateGuid(), 7003);

    QVSplitJoint& copy = MakeEntity<QVSplitJoint>();
    joint.Clone(copy.joint);
    EXPECT_EQ(copy.joint.SplitTreeUpdateGuid(), 7003);

    const int32_t written = 4242;
    row.Set(joint, &written);
    EXPECT_EQ(joint.SplitTreeUpdateGuid(), written);
    EXPECT_EQ(read(joint), written);
    // The next part to go moves the rest on, and with it the weld, as a search finds.
    parts_[2]->Destroy();
    ExpectRest(3, 3);
    EXPECT_EQ(copy.joint.SplitTreeUpdateGuid(), 7003);
    FixedStep();
    FinishDestruction();
}

// A weld that leaves a group without welding again keeps reading its last assembly's GUID, as the searches leave it.
// Here that assembly is emptied by a merge and, in the same step, taken again by a group split off elsewhere, whose
// weld a script writes with the value that it reads: when the group's first part goes, neither weld may read
// another's assembly.
TEST_F(PeelTest, AWeldThatLeftKeepsItsAssemblyWhenThatAssemblyIsTakenAgainAndHandedOn) {
    std::vector<QVPart*> b, c;
    for (int i = 0; i < 4; ++i) b.push_back(&AddPart({i * 1.0f, 0, 0}, true));
    for (int i = 0; i < 5; ++i) c.push_back(&AddPart({i * 1.0f, 3, 0}, true));
    std::vector<QVSplitJoint*> bWelds, cWelds;
    for (int i = 0; i < 3; ++i) bWelds.push_back(&Weld(*b[i], *b[i + 1], 7001 + i));
    for (int i = 0; i < 4; ++i) cWelds.push_back(&Weld(*c[i], *c[i + 1], 7101 + i));
    FixedStep();
    b[0]->Destroy();
    ASSERT_EQ(AssemblyOf(*b[1])->GetGuid(), 7002);
    QVSplitJoint& left = *bWelds[2];
    left.SetParent(&Workspace());
    FixedStep();
    ASSERT_EQ(left.joint.SplitTreeUpdateGuid(), 7002);

    // The merge empties 7002; the script's home sends the end of the other chain there.
    Weld(*c[0], *b[1]);
    cWelds[2]->joint.SplitTreeGuid.Set(7002);
    cWelds[1]->Destroy();
    ASSERT_EQ(AssemblyOf(*c[2])->GetGuid(), 7002);
    const PropertyInfo& row = *cWelds[3]->joint.GetSchema().FindByName("SplitTreeUpdateGuid");
    const int32_t same = cWelds[3]->joint.SplitTreeUpdateGuid();
    row.Set(cWelds[3]->joint, &same);

    c[2]->Destroy();
    ASSERT_NE(AssemblyOf(*c[3]), nullptr);
    EXPECT_EQ(AssemblyOf(*c[3])->GetGuid(), 7104);
    EXPECT_EQ(cWelds[3]->joint.SplitTreeUpdateGuid(), 7104);
    EXPECT_EQ(left.joint.SplitTreeUpdateGuid(), 7002);
    FixedStep();
    FinishDestruction();
}

// Between two parts coming off, a node of the rest is put somewhere else: the next move takes it back to the root,
// as it takes every node of a group that leaves an assembly.
TEST_F(PeelTest, ANodeOfTheRestThatWasPutElsewhereIsTakenBackToTheRootWhenTheRestMovesOn) {
    MakeChain(false);
    parts_[0]->Destroy();
    parts_[1]->Destroy();
    Node& root = EngineObjectFactory::GetRoot(SERVER_OWNER);
    Node* moved = parts_[4]->GetGameObject();
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->Parent(), &root);
    moved->SetParent(parts_[5]->GetGameObject());
    parts_[2]->Destroy();
    ExpectRest(3, 3);
    EXPECT_EQ(moved->Parent(), &root);
    FixedStep();
    FinishDestruction();
}

}  // namespace
}  // namespace qv
