#include <fmt/format.h>
#include <gmock/gmock.h>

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

/// Each set of two or more is one assembly with one body and nothing else in it; a part alone has its own body.
void ExpectOneBodyEach(const std::vector<QVPart*>& parts, const std::vector<QVSplitJoint*>& welds) {
    std::set<const QVSplitParent*> seen;
    for (const auto& members : ConnectedSets(parts, welds)) {
        const QVScenePrimitive& first = **members.begin();
        auto* assembly = dynamic_cast<QVSplitParent*>(first.SplitParent());
        if (members.size() == 1) {
            EXPECT_EQ(assembly, nullptr) << first.GetGuid();
            EXPECT_NE(first.PhysicsProperty.Rigidbody(), nullptr) << first.GetGuid();
            continue;
        }
        ASSERT_NE(assembly, nullptr) << first.GetGuid();
        EXPECT_TRUE(seen.insert(assembly).second) << "two sets share " << assembly->GetGuid();
        EXPECT_NE(assembly->Rigidbody(), nullptr);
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
