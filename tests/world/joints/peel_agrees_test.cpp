#include <fmt/format.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/scene/destruction.h"
#include "joints_test.h"
#include "world/joints/welds/weld_graph.h"
#include "world/parts/containers/model.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

/// Chains under fixed GUIDs, counted from `base`, so that two runs of the same changes can be compared: parts from
/// base + 100, welds from base + 200, and the homes of the welds from base + 1, so that weld i makes or names the
/// assembly base + 1 + i.
struct Rig {
    int32_t base = 0;
    int32_t owner = SERVER_OWNER;
    std::vector<QVPart*> parts;
    std::vector<QVSplitJoint*> welds;
    /// Entities that a change made and that the end of the run destroys.
    std::vector<QVEntity*> others;
    QVEntity* workspace = nullptr;
    QVEntity* storage = nullptr;

    int32_t Relative(int32_t guid) const { return guid == 0 ? 0 : guid - base; }
};

using Change = std::function<void(Rig&)>;

/// One row: the chains, then the changes, each followed by what the assemblies, parts and welds are.
struct Case {
    const char* name;
    /// Parts of each chain.
    std::vector<int> chains;
    std::vector<Change> changes;
    int32_t owner = SERVER_OWNER;
    bool aimBack = false;
    bool anchored = true;
    /// Under a model in the workspace.
    bool inModel = false;
    /// Some removal is spared its searches.
    bool spares = true;
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

QVPart& AddPartUnder(Rig& rig, int32_t guid, Vector3 position, bool anchored, const QVEntity& parent) {
    QVPart& part = MakeEntity<QVPart>(rig.owner);
    part.Guid.Guid.Set(guid);
    part.Transform.SetPosition(position);
    part.Transform.SetSize(Vector3::One());
    part.PhysicsProperty.Anchored.Set(anchored);
    part.EnterWorld();
    part.SetParent(&parent);
    return part;
}

QVSplitJoint& AddWeld(Rig& rig, QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t home) {
    QVSplitJoint& weld = MakeEntity<QVSplitJoint>(rig.owner);
    weld.Guid.Guid.Set(rig.base + 200 + static_cast<int32_t>(rig.welds.size()));
    weld.joint.ConnectedTarget.Set(target.GetGuid());
    weld.joint.SplitTreeGuid.Set(home);
    const QVSplitParent* own = test::AssemblyOf(parent);
    const QVSplitParent* other = test::AssemblyOf(target);
    const QVSplitParent* assembly = own && other && own != other ? nullptr : (own ? own : other);
    weld.joint.SplitTreeUpdateGuid.Set(assembly ? assembly->GetGuid() : 0);
    weld.EnterWorld();
    weld.SetParent(&parent);
    rig.welds.push_back(&weld);
    return weld;
}

/// Writes a weld's SplitTreeUpdateGuid through its row, as a script, a file or a peer does.
void WriteUpdateGuid(QVSplitJoint& weld, int32_t value) {
    const PropertyInfo& row = *weld.joint.GetSchema().FindByName("SplitTreeUpdateGuid");
    row.Set(weld.joint, &value);
}

class PeelAgreesTest : public test::JointsTest, public testing::WithParamInterface<Case> {
protected:
    /// Builds the chains of `row` under `base`, makes its changes, and returns what each step left. With
    /// `forgetBetween`, what the assemblies know of their groups is forgotten before every change, so that each removal
    /// takes the searches.
    std::vector<std::string> Run(const Case& row, int32_t base, bool forgetBetween) {
        ordered_ = 0;
        Rig rig{.base = base,
                .owner = row.owner,
                .workspace = &Workspace(row.owner),
                .storage = &Root(FrameWorkType::ServerStorage, row.owner)};
        const QVEntity* holder = &Workspace(row.owner);
        if (row.inModel) {
            auto& model = Spawn<QVModel>(Workspace(row.owner));
            rig.others.push_back(&model);
            holder = &model;
        }
        int first = 0;
        for (const int length : row.chains) {
            for (int i = 0; i < length; ++i) {
                const int32_t guid = base + 100 + static_cast<int32_t>(rig.parts.size());
                rig.parts.push_back(&AddPartUnder(rig, guid, {i * 1.0f, first * 3.0f, 0}, row.anchored, *holder));
            }
            for (int i = first; i + 1 < first + length; ++i) {
                QVPart& from = *rig.parts[row.aimBack ? i + 1 : i];
                QVPart& to = *rig.parts[row.aimBack ? i : i + 1];
                AddWeld(rig, from, to, base + 1 + static_cast<int32_t>(rig.welds.size()));
            }
            first += length;
        }
        FixedStep(row.owner);
        std::vector<std::string> seen{Describe(rig)};
        for (const Change& change : row.changes) {
            if (forgetBetween) WeldGraph::NoteChange();
            change(rig);
            seen.push_back(Describe(rig));
            ordered_ += Ordered(rig);
        }
        FixedStep(row.owner);
        seen.push_back(Describe(rig));
        for (QVPart* part : rig.parts) {
            if (!part->IsDestroyed()) part->Destroy();
        }
        for (QVEntity* other : rig.others) {
            if (!other->IsDestroyed()) other->Destroy();
        }
        FixedStep(row.owner);
        FinishDestruction();
        return seen;
    }

    /// How many of the rig's assemblies know the order of their group.
    static int Ordered(const Rig& rig) {
        int count = 0;
        for (int32_t home = 1; home < 100; ++home) {
            const auto* assembly = QVEntityManager::GetQVEntityByGuid<QVSplitParent>(rig.base + home, rig.owner);
            count += assembly && assembly->SplitTree.known.order && assembly->SplitTree.known.changes != 0;
        }
        return count;
    }

    /// Every assembly that a home of the rig names, with its members, count and welds, and every part and weld.
    static std::string Describe(const Rig& rig) {
        std::string text;
        const Node& root = EngineObjectFactory::GetRoot(rig.owner);
        const auto indexOf = [&](const QVEntity* entity, int32_t first) {
            return entity ? entity->GetGuid() - rig.base - first : -1;
        };
        for (int32_t home = 1; home < 100; ++home) {
            const auto* assembly = QVEntityManager::GetQVEntityByGuid<QVSplitParent>(rig.base + home, rig.owner);
            if (!assembly) continue;
            text += fmt::format("assembly {}{}: members", home, assembly->IsDestroyed() ? " (destroyed)" : "");
            for (const QVScenePrimitive* part : assembly->Members()) text += fmt::format(" {}", indexOf(part, 100));
            text += fmt::format("; count {}; welds", assembly->SplitTree.ChildCount());
            for (const QVSplitJoint* weld : rig.welds) {
                if (assembly->SplitTree.HasWeld(weld->GetGuid())) text += fmt::format(" {}", indexOf(weld, 200));
            }
            if (const physics::Body* body = assembly->Rigidbody(); body && !body->IsKinematic()) {
                text += fmt::format("; moving {:.2f}", body->Velocity().y);
            }
            text += "\n";
        }
        for (size_t i = 0; i < rig.parts.size(); ++i) {
            const QVPart& part = *rig.parts[i];
            const Node* node = part.GetGameObject();
            const WeldedAssembly* assembly = part.SplitParent();
            const char* place = !node                                                     ? "none"
                                : node->Parent() == &root                                 ? "root"
                                : assembly && node->Parent() == assembly->GetGameObject() ? "assembly"
                                                                                          : "elsewhere";
            text +=
                fmt::format("part {}: in {} split {} node {}\n", i, assembly ? rig.Relative(assembly->GetGuid()) : 0,
                            part.PhysicsProperty.IsSplit(), place);
        }
        for (size_t i = 0; i < rig.welds.size(); ++i) {
            text += fmt::format("weld {}: names {}\n", i, rig.Relative(rig.welds[i]->joint.SplitTreeUpdateGuid()));
        }
        return text;
    }

    /// Of the last run.
    int ordered_ = 0;
};

// What an assembly knows of its group spares the searches when a chain loses its first part, and must leave exactly
// what they would: membership is not replicated, so every peer reaches it by itself, and scripts, files and joining
// players read the welds' assembly GUIDs. Each row runs its changes twice, with and without what is known.
TEST_P(PeelAgreesTest, EveryChangeLeavesWhatTheSearchesWould) {
    const Case& row = GetParam();
    const std::vector<std::string> searched = Run(row, 10000, true);
    const std::vector<std::string> spared = Run(row, 20000, false);
    if (row.spares) EXPECT_GT(ordered_, 0) << "nothing was spared";
    ASSERT_EQ(searched.size(), spared.size());
    for (size_t step = 0; step < searched.size(); ++step) {
        EXPECT_EQ(spared[step], searched[step]) << "after change " << step;
    }
}

Change DestroyPart(int index) {
    return [index](Rig& rig) { rig.parts[index]->Destroy(); };
}
Change DestroyWeld(int index) {
    return [index](Rig& rig) { rig.welds[index]->Destroy(); };
}
Change Step() {
    return [](Rig& rig) { QVGameUpdateService::FixedUpdate(rig.owner); };
}
/// The weld's SplitTreeUpdateGuid written as `base + relative`, or with the value that it reads now.
Change WriteUpdate(int index, std::optional<int32_t> relative = std::nullopt) {
    return [=](Rig& rig) {
        QVSplitJoint& weld = *rig.welds[index];
        WriteUpdateGuid(weld, relative ? rig.base + *relative : weld.joint.SplitTreeUpdateGuid());
    };
}
Change WriteHome(int index, int32_t relative) {
    return [=](Rig& rig) { rig.welds[index]->joint.SplitTreeGuid.Set(rig.base + relative); };
}
/// A part of its own under the workspace, under the GUID base + relative.
Change AddFreePart(int32_t relative) {
    return [=](Rig& rig) {
        rig.others.push_back(&AddPartUnder(rig, rig.base + relative, {0, -5, 0}, true, *rig.workspace));
    };
}
Change MoveWeldTo(int weld, int part) {
    return [=](Rig& rig) { rig.welds[weld]->SetParent(rig.parts[part]); };
}
Change MoveWeldToFolder(int weld) {
    return [=](Rig& rig) { rig.welds[weld]->SetParent(rig.workspace); };
}
Change AimWeldAt(int weld, int part) {
    return [=](Rig& rig) { rig.welds[weld]->joint.ConnectedTarget.Set(rig.parts[part]->GetGuid()); };
}
Change StorePart(int index) {
    return [=](Rig& rig) { rig.parts[index]->SetParent(rig.storage); };
}
Change StoreWeld(int index) {
    return [=](Rig& rig) { rig.welds[index]->SetParent(rig.storage); };
}
/// Into a model of its own in the workspace, where it stays awake.
Change MovePartIntoModel(int index) {
    return [=](Rig& rig) {
        auto& model = MakeEntity<QVModel>(rig.owner);
        model.EnterWorld();
        model.SetParent(rig.workspace);
        rig.others.push_back(&model);
        rig.parts[index]->SetParent(&model);
    };
}
Change CloneOnto(int from, int onto) {
    return [=](Rig& rig) { rig.welds[from]->joint.Clone(rig.welds[onto]->joint); };
}
Change DestroyModel() {
    return [](Rig& rig) { rig.others.front()->Destroy(); };
}
Change WaitingDestroy(std::vector<int> parts) {
    return [=](Rig& rig) {
        QVSplitJoint::waitDestroy = true;
        for (const int index : parts) rig.parts[index]->Destroy();
        QVSplitJoint::waitDestroy = false;
    };
}

std::vector<Change> PeelAll(int first, int count) {
    std::vector<Change> changes;
    for (int i = first; i < first + count; ++i) changes.push_back(DestroyPart(i));
    return changes;
}

/// From the last part back to the second.
std::vector<Change> PeelAllFromTheEnd(int parts) {
    std::vector<Change> changes;
    for (int i = parts - 1; i > 0; --i) changes.push_back(DestroyPart(i));
    return changes;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PeelAgreesTest,
    testing::Values(
        Case{"PeeledInOneStep", {7}, PeelAll(0, 6)},
        // A weld that aims back at the first part stays valid when that part goes, and moves along with the rest,
        // so what is known is not kept and each removal takes the searches.
        Case{"PeeledWithWeldsAimingBack", {7}, PeelAll(0, 6), SERVER_OWNER, true, true, false, false},
        // From the end without the home weld the rest stays, and no order is kept.
        Case{"PeeledFromTheOtherEnd", {7}, PeelAllFromTheEnd(7), SERVER_OWNER, false, true, false, false},
        Case{"PeeledFromTheOtherEndWithWeldsAimingBack",
             {7},
             PeelAllFromTheEnd(7),
             SERVER_OWNER,
             true,
             true,
             false,
             false},
        Case{"PeeledStepByStep", {6}, {DestroyPart(0), Step(), DestroyPart(1), Step(), DestroyPart(2), Step()}},
        Case{"PeeledOnAClient", {7}, PeelAll(0, 6), CLIENT_OWNER},
        Case{"PeeledOnAClientWithWeldsAimingBack", {7}, PeelAll(0, 6), CLIENT_OWNER, true, true, false, false},
        Case{"TheFrontWeldGoesAlone", {7}, {DestroyPart(0), DestroyWeld(1), DestroyWeld(2), DestroyPart(3)}},
        Case{"AScriptWritesTheValueThatAWeldReads",
             {7},
             {DestroyPart(0), WriteUpdate(4), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"AScriptWritesAnotherAssemblyIntoAWeld",
             {7},
             {DestroyPart(0), WriteUpdate(4, 77), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"AScriptWritesAWeldsHome",
             {7},
             {DestroyPart(0), WriteHome(3, 60), DestroyPart(1), DestroyPart(2), DestroyPart(3), DestroyPart(4)}},
        Case{"AWeldOfTheRestMovesToAFolderAndTheValueIsWrittenBack",
             {8},
             {DestroyPart(0), MoveWeldToFolder(5), DestroyPart(1), WriteUpdate(3), DestroyPart(2), DestroyPart(3),
              DestroyPart(4)}},
        Case{"AWeldOfTheRestMovesToAnotherPart",
             {7},
             {DestroyPart(0), MoveWeldTo(3, 1), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"AWeldOfTheRestAimsElsewhere",
             {7},
             {DestroyPart(0), AimWeldAt(3, 1), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"TheFrontPartSleeps", {7}, {DestroyPart(0), StorePart(1), DestroyPart(2), StorePart(3), DestroyPart(4)}},
        Case{"APartOfTheRestMovesIntoAModel",
             {7},
             {DestroyPart(0), MovePartIntoModel(3), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"TheFrontWeldSleeps", {7}, {DestroyPart(0), StoreWeld(1), DestroyPart(2), DestroyPart(3)}},
        Case{"AWeldOfTheRestSleeps", {7}, {DestroyPart(0), StoreWeld(4), DestroyPart(1), DestroyPart(2)}},
        Case{"TheNextHomeIsAnotherEntitysGuid",
             {7},
             {AddFreePart(2), AddFreePart(4), DestroyPart(0), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"TwoChainsInTheSameFrame",
             {5, 5},
             {DestroyPart(0), DestroyPart(5), DestroyPart(1), DestroyPart(6), DestroyPart(2), DestroyPart(7)}},
        Case{"AWeldIsClonedOntoAWeldOfTheRest",
             {7},
             {DestroyPart(0), CloneOnto(0, 3), DestroyPart(1), DestroyPart(2), DestroyPart(3)}},
        Case{"AWeldOfTheRestIsClonedOntoAnother",
             {7},
             {DestroyPart(0), DestroyPart(1), CloneOnto(4, 5), DestroyPart(2), DestroyPart(3)}},
        Case{"DeletionsWait", {7}, {DestroyPart(0), WaitingDestroy({1, 2}), DestroyPart(3), Step(), DestroyPart(4)}},
        Case{"TheModelGoesMidway",
             {7},
             {DestroyPart(0), DestroyPart(1), DestroyModel()},
             SERVER_OWNER,
             false,
             true,
             true},
        Case{"AFallingChain",
             {6},
             {Step(), Step(), DestroyPart(0), Step(), DestroyPart(1), Step()},
             SERVER_OWNER,
             false,
             false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
