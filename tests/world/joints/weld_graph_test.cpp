#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

#include "core/object_model/entity_manager.h"
#include "engine/physics/body.h"
#include "engine/scene/destruction.h"
#include "joints_test.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

using WeldGraphTest = test::JointsTest;

bool Counts(const QVSplitJoint& weld) {
    const auto* parent = dynamic_cast<const QVScenePrimitive*>(weld.GetParent());
    const auto* target = weld.joint.TargetPart();
    return weld.IsActive && !weld.IsDestroyed() && parent && target && parent->IsActive && target->IsActive &&
           !parent->IsDestroyed() && !target->IsDestroyed() && weld.joint.SplitTreeGuid() != 0;
}

/// The connected sets of parts, worked out from the welds alone.
std::vector<std::set<const QVScenePrimitive*>> ConnectedSets(const std::vector<QVPart*>& parts,
                                                             const std::vector<QVSplitJoint*>& welds) {
    std::map<const QVScenePrimitive*, const QVScenePrimitive*> leader;
    const auto find = [&](const QVScenePrimitive* part) {
        while (leader.at(part) != part) part = leader.at(part);
        return part;
    };
    for (const QVPart* part : parts) leader[part] = part;
    for (const QVSplitJoint* weld : welds) {
        if (!Counts(*weld)) continue;
        const auto* parent = dynamic_cast<const QVScenePrimitive*>(weld->GetParent());
        if (!leader.contains(parent) || !leader.contains(weld->joint.TargetPart())) continue;
        leader[find(parent)] = find(weld->joint.TargetPart());
    }
    std::map<const QVScenePrimitive*, std::set<const QVScenePrimitive*>> sets;
    for (const QVPart* part : parts) sets[find(part)].insert(part);
    std::vector<std::set<const QVScenePrimitive*>> result;
    for (auto& [first, members] : sets) result.push_back(std::move(members));
    return result;
}

/// Each set of two or more is one assembly with one body and nothing else in it; a part alone has its own body. An
/// anchored part, or an anchored assembly, needs no body.
void ExpectOneBodyEach(const std::vector<QVPart*>& parts, const std::vector<QVSplitJoint*>& welds) {
    std::set<const QVSplitParent*> seen;
    for (const auto& members : ConnectedSets(parts, welds)) {
        const QVScenePrimitive& first = **members.begin();
        auto* assembly = dynamic_cast<QVSplitParent*>(first.SplitParent());
        if (members.size() == 1) {
            EXPECT_EQ(assembly, nullptr) << first.GetGuid();
            if (!first.PhysicsProperty.Anchored())
                EXPECT_NE(first.PhysicsProperty.Rigidbody(), nullptr) << first.GetGuid();
            continue;
        }
        ASSERT_NE(assembly, nullptr) << first.GetGuid();
        EXPECT_TRUE(seen.insert(assembly).second) << "two sets share " << assembly->GetGuid();
        const bool isAnchored =
            std::ranges::any_of(members, [](const QVScenePrimitive* part) { return part->PhysicsProperty.Anchored(); });
        if (!isAnchored) EXPECT_NE(assembly->Rigidbody(), nullptr);
        const std::vector<QVScenePrimitive*> listed = assembly->Members();
        EXPECT_EQ(std::set<const QVScenePrimitive*>(listed.begin(), listed.end()), members);
        for (const QVScenePrimitive* part : members) {
            EXPECT_EQ(part->SplitParent(), assembly) << part->GetGuid();
            EXPECT_EQ(part->GetGameObject()->Parent(), assembly->GetGameObject()) << part->GetGuid();
            EXPECT_EQ(part->PhysicsProperty.Rigidbody(), nullptr) << part->GetGuid();
        }
    }
}

class RandomWeldsTest : public test::JointsTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(RandomWeldsTest, AnySequenceOfChangesLeavesEachConnectedSetOneBody) {
    std::mt19937 random(GetParam());
    const auto pick = [&](auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)];
    };
    std::vector<QVPart*> parts;
    std::vector<QVSplitJoint*> welds;
    for (int i = 0; i < 12; ++i) parts.push_back(&AddPart({i * 1.5f, 5, 0}));

    std::string history;
    const auto note = [&](const std::string& what, const QVEntity& a, const QVEntity& b) {
        history += fmt::format("{} {} {}; ", what, a.GetGuid(), b.GetGuid());
    };
    for (int round = 0; round < 300; ++round) {
        std::erase_if(welds, [](const QVSplitJoint* weld) { return weld->IsDestroyed(); });
        const int action = std::uniform_int_distribution(0, 9)(random);
        if (action < 4 || welds.empty()) {
            QVPart* a = pick(parts);
            QVPart* b = pick(parts);
            if (a != b) welds.push_back(&Weld(*a, *b));
            if (a != b) note("weld", *a, *b);
        } else if (action < 6) {
            QVSplitJoint* weld = pick(welds);
            note("break", *weld->GetParent(), *weld);
            weld->Destroy();
        } else if (action < 7) {
            QVSplitJoint* weld = pick(welds);
            QVPart* part = pick(parts);
            note("move", *weld, *part);
            weld->SetParent(part);
        } else if (action < 8) {
            QVSplitJoint* weld = pick(welds);
            QVPart* part = pick(parts);
            note("aim", *weld, *part);
            weld->joint.ConnectedTarget.Set(part->GetGuid());
        } else if (action < 9) {
            QVPart*& gone = parts[std::uniform_int_distribution<size_t>(0, parts.size() - 1)(random)];
            gone->Destroy();
            QVPart& added = AddPart({round * 0.1f, 5, 3});
            note("replace", *gone, added);
            gone = &added;
        } else {
            // Several changes within one step, as a script makes them.
            continue;
        }
        if (round % 3 == 0) continue;
        FixedStep();
        // Before the destroyed welds are freed.
        std::erase_if(welds, [](const QVSplitJoint* weld) { return weld->IsDestroyed(); });
        FinishDestruction();
        SCOPED_TRACE(history);
        ExpectOneBodyEach(parts, welds);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWeldsTest, testing::Range(1u, 41u));

/// How a chain comes apart: part by part from one end or the other, or at one weld in the middle.
struct Peeling {
    const char* name;
    enum { FromFirst, FromLast, AtMiddle } how;
    /// A fixed step after each removal, so that the assemblies are built between them.
    bool stepBetween;
};

void PrintTo(const Peeling& peeling, std::ostream* out) {
    *out << peeling.name;
}

class ChainTest : public test::JointsTest {
protected:
    static constexpr int kParts = 7;

    /// Each weld hangs on a part and aims at the next, under a home of its own; the first one made is the home of the
    /// whole chain.
    ChainTest() {
        for (int i = 0; i < kParts; ++i) parts_.push_back(&AddPart({i * 1.0f, 0, 0}, true));
        for (int i = 0; i + 1 < kParts; ++i) welds_.push_back(&Weld(*parts_[i], *parts_[i + 1], 7001 + i));
        FixedStep();
    }

    /// Parts `first` to `last` are one assembly under the home of the weld on `homePart`, listed in chain order, and
    /// their welds name it; a single part is free.
    void ExpectRun(int first, int last, int homePart) const {
        SCOPED_TRACE(fmt::format("parts {} to {}", first, last));
        if (first == last) {
            EXPECT_EQ(AssemblyOf(*parts_[first]), nullptr);
            return;
        }
        const QVSplitParent* assembly = AssemblyOf(*parts_[first]);
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(assembly->GetGuid(), 7001 + homePart);
        const std::vector<QVScenePrimitive*> expected(parts_.begin() + first, parts_.begin() + last + 1);
        EXPECT_EQ(assembly->Members(), expected);
        for (int i = first; i <= last; ++i) EXPECT_EQ(AssemblyOf(*parts_[i]), assembly) << i;
        for (int i = first; i < last; ++i) EXPECT_EQ(welds_[i]->joint.SplitTreeUpdateGuid(), assembly->GetGuid()) << i;
    }

    std::vector<QVPart*> parts_;
    std::vector<QVSplitJoint*> welds_;
};

class ChainApartTest : public ChainTest, public testing::WithParamInterface<Peeling> {};

// Membership is not replicated, so these assemblies, their GUIDs and their order of parts are what every peer must
// reach by itself: the side that holds the home weld keeps the assembly and the other goes to the home of its first
// weld. Whatever spares the work of a removal must leave each step exactly so.
TEST_P(ChainApartTest, EachStepLeavesTheAssembliesThatTheHomeWeldsDecide) {
    const Peeling peeling = GetParam();
    const QVSplitParent* whole = AssemblyOf(*parts_.front());
    ASSERT_NE(whole, nullptr);
    ExpectRun(0, kParts - 1, 0);
    const auto step = [&] {
        if (peeling.stepBetween) FixedStep();
    };
    switch (peeling.how) {
        case Peeling::FromFirst:
            for (int gone = 0; gone + 1 < kParts; ++gone) {
                parts_[gone]->Destroy();
                step();
                ExpectRun(gone + 1, kParts - 1, gone + 1);
            }
            break;
        case Peeling::FromLast:
            for (int gone = kParts - 1; gone > 0; --gone) {
                parts_[gone]->Destroy();
                step();
                ExpectRun(0, gone - 1, 0);
                if (gone > 1) EXPECT_EQ(AssemblyOf(*parts_.front()), whole);
            }
            break;
        case Peeling::AtMiddle:
            welds_[kParts / 2]->Destroy();
            step();
            ExpectRun(0, kParts / 2, 0);
            EXPECT_EQ(AssemblyOf(*parts_.front()), whole);
            ExpectRun(kParts / 2 + 1, kParts - 1, kParts / 2 + 1);
            break;
    }
    FixedStep();
    FinishDestruction();
}

INSTANTIATE_TEST_SUITE_P(Ways, ChainApartTest,
                         testing::Values(Peeling{"FromFirstInOneStep", Peeling::FromFirst, false},
                                         Peeling{"FromFirstStepByStep", Peeling::FromFirst, true},
                                         Peeling{"FromLastInOneStep", Peeling::FromLast, false},
                                         Peeling{"FromLastStepByStep", Peeling::FromLast, true},
                                         Peeling{"AtMiddleInOneStep", Peeling::AtMiddle, false},
                                         Peeling{"AtMiddleStepByStep", Peeling::AtMiddle, true}),
                         [](const testing::TestParamInfo<Peeling>& info) { return std::string(info.param.name); });

// Taking parts off the end that does not hold the home weld spares the search of the rest while nothing else has
// changed it. Here a part in the middle goes while deletions wait, so the rest of the chain is two groups when the
// next part comes off the end: the two nearest it go to the home of their first weld, as a search finds.
TEST_F(ChainApartTest, PartsGoneFromTheMiddleSplitTheRestWhenTheNextPartComesOffTheEnd) {
    const QVSplitParent* whole = AssemblyOf(*parts_.front());
    parts_[6]->Destroy();
    ExpectRun(0, 5, 0);
    QVSplitJoint::waitDestroy = true;
    parts_[2]->Destroy();
    QVSplitJoint::waitDestroy = false;
    parts_[5]->Destroy();

    const QVSplitParent* cut = AssemblyOf(*parts_[4]);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetGuid(), 7001 + 3);
    EXPECT_EQ(cut->Members(), (std::vector<QVScenePrimitive*>{parts_[4], parts_[3]}));
    EXPECT_EQ(AssemblyOf(*parts_[0]), whole);
    FixedStep();
    FinishDestruction();
    EXPECT_EQ(AssemblyOf(*parts_[0]), whole);
    EXPECT_EQ(AssemblyOf(*parts_[1]), whole);
    EXPECT_EQ(AssemblyOf(*parts_[3]), cut);
}

/// A change to a chain whose end has come off once, so that its assembly keeps what its search proved.
struct ChainChange {
    const char* name;
    enum {
        MiddlePartSleeps,
        MiddlePartSleepsAndWakes,
        MiddleWeldMovesOntoItsTarget,
        MiddleWeldAimsBack,
        HomeWeldGetsAnotherHome,
        HomeWeldGoes,
        FreePartIsWeldedOn,
        MiddlePartIsSetFree,
        MiddlePartMovesIntoAModel,
    } what;
    /// The GUID of the assembly of each of the parts 0 to 4 once part 5 has come off as well: 0 for a free part, -1
    /// for one that is not looked at.
    std::array<int32_t, 5> assemblies;
};

void PrintTo(const ChainChange& change, std::ostream* out) {
    *out << change.name;
}

class ChainChangedTest : public ChainTest, public testing::WithParamInterface<ChainChange> {
protected:
    void Change(decltype(ChainChange::what) what) {
        QVEntity& storage = Root(FrameWorkType::ServerStorage);
        switch (what) {
            case ChainChange::MiddlePartSleeps: parts_[3]->SetParent(&storage); break;
            case ChainChange::MiddlePartSleepsAndWakes:
                parts_[3]->SetParent(&storage);
                FixedStep();
                parts_[3]->SetParent(&Workspace());
                break;
            case ChainChange::MiddleWeldMovesOntoItsTarget: welds_[2]->SetParent(parts_[3]); break;
            case ChainChange::MiddleWeldAimsBack: welds_[2]->joint.ConnectedTarget.Set(parts_[0]->GetGuid()); break;
            case ChainChange::HomeWeldGetsAnotherHome: welds_[0]->joint.SplitTreeGuid.Set(7100); break;
            case ChainChange::HomeWeldGoes: welds_[0]->Destroy(); break;
            case ChainChange::FreePartIsWeldedOn:
                added_.push_back(&AddPart({2, 1, 0}, true));
                welds_.push_back(&Weld(*added_.back(), *parts_[2]));
                break;
            case ChainChange::MiddlePartIsSetFree: parts_[3]->PhysicsProperty.Anchored.Set(false); break;
            case ChainChange::MiddlePartMovesIntoAModel: parts_[3]->SetParent(&Spawn<QVModel>(Workspace())); break;
        }
    }

    /// Parts that the change has added to the chain.
    std::vector<QVPart*> added_;
};

// Whatever changes around an assembly between two parts coming off its end, in the same step as the second or not,
// the second must leave what a search of the whole rest would: one assembly for each welded group, under the GUID
// that the home welds decide. The test above takes parts away while deletions wait.
TEST_P(ChainChangedTest, ThePartThatComesOffNextLeavesWhatASearchFinds) {
    const ChainChange& change = GetParam();
    parts_[6]->Destroy();
    FixedStep();
    ExpectRun(0, 5, 0);
    Change(change.what);
    parts_[5]->Destroy();
    FixedStep();
    // What is left, read while what went is marked but not yet freed.
    std::vector<QVPart*> awake = added_;
    for (QVPart* part : parts_) {
        if (!part->IsDestroyed() && part->IsActive) awake.push_back(part);
    }
    std::erase_if(welds_, [](const QVSplitJoint* weld) { return weld->IsDestroyed(); });
    FinishDestruction();
    ExpectOneBodyEach(awake, welds_);
    for (int i = 0; i < 5; ++i) {
        if (change.assemblies[i] < 0) continue;
        const QVSplitParent* assembly = AssemblyOf(*parts_[i]);
        EXPECT_EQ(assembly ? assembly->GetGuid() : 0, change.assemblies[i]) << "part " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChainChangedTest,
    testing::Values(
        ChainChange{"AMiddlePartSleeps", ChainChange::MiddlePartSleeps, {7001, 7001, 7001, -1, 0}},
        ChainChange{"AMiddlePartSleepsAndWakes", ChainChange::MiddlePartSleepsAndWakes, {-1, -1, -1, -1, -1}},
        ChainChange{
            "AMiddleWeldMovesOntoItsTarget", ChainChange::MiddleWeldMovesOntoItsTarget, {7001, 7001, 7001, 7004, 7004}},
        ChainChange{"AMiddleWeldAimsBack", ChainChange::MiddleWeldAimsBack, {7001, 7001, 7001, 7004, 7004}},
        ChainChange{"TheHomeWeldGetsAnotherHome", ChainChange::HomeWeldGetsAnotherHome, {7004, 7004, 7004, 7004, 7004}},
        ChainChange{"TheHomeWeldGoes", ChainChange::HomeWeldGoes, {0, 7002, 7002, 7002, 7002}},
        ChainChange{"AFreePartIsWeldedOn", ChainChange::FreePartIsWeldedOn, {7001, 7001, 7001, 7001, 7001}},
        ChainChange{"AMiddlePartIsSetFree", ChainChange::MiddlePartIsSetFree, {7001, 7001, 7001, 7001, 7001}},
        ChainChange{
            "AMiddlePartMovesIntoAModel", ChainChange::MiddlePartMovesIntoAModel, {7001, 7001, 7001, 7001, 7001}}),
    [](const testing::TestParamInfo<ChainChange>& info) { return std::string(info.param.name); });

TEST_F(WeldGraphTest, ALongChainBuildsSplitsAndGoesWithoutDeepRecursion) {
    constexpr int kParts = 5000;
    auto& model = Spawn<QVModel>(Workspace());
    std::vector<QVPart*> parts;
    for (int i = 0; i < kParts; ++i) parts.push_back(&AddPart({i * 1.0f, 0, 0}, true, SERVER_OWNER, &model));
    std::vector<QVSplitJoint*> welds;
    for (int i = 0; i + 1 < kParts; ++i) welds.push_back(&Weld(*parts[i], *parts[i + 1]));
    FixedStep();
    ASSERT_NE(AssemblyOf(*parts.front()), nullptr);
    EXPECT_EQ(AssemblyOf(*parts.front()), AssemblyOf(*parts.back()));

    welds[kParts / 2]->Destroy();
    FixedStep();
    EXPECT_EQ(AssemblyOf(*parts.front()), AssemblyOf(*parts[kParts / 2]));
    EXPECT_NE(AssemblyOf(*parts.front()), AssemblyOf(*parts.back()));
    EXPECT_EQ(AssemblyOf(*parts[kParts / 2 + 1]), AssemblyOf(*parts.back()));
    EXPECT_EQ(AssemblyOf(*parts.back())->Members().size(), kParts - kParts / 2 - 1);

    const int32_t firstWeld = welds.front()->GetGuid();
    model.Destroy();
    FixedStep();
    FinishDestruction();
    EXPECT_EQ(QVEntityManager::GetQVEntityByGuid(firstWeld, SERVER_OWNER), nullptr);
}

}  // namespace
}  // namespace qv
