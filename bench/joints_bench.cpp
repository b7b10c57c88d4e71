#include <algorithm>
#include <stdexcept>

#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "engine/scene/destruction.h"
#include "entities.h"
#include "measure.h"
#include "resources/store/game_resource_manager.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"
#include "world/physics/game_update_service.h"

// A chain of welded parts: built, split in the middle, and destroyed with its model. Each phase should grow with the
// number of parts, not with its square, and so should destroying the parts one by one from either end.

namespace qv::bench {
namespace {

constexpr int kRounds = 3;
/// A split of 500 parts takes half a millisecond, where one preemption by another program shows, and a split of 5,000
/// waits on memory that other programs share: more rounds let the best of each come near its own floor.
constexpr int kChainRounds = 9;

struct Costs {
    double build = kInfinity;
    double split = kInfinity;
    double destroy = kInfinity;
};

template <class T>
T& Add(const QVEntity* parent) {
    T& entity = MakeEntity<T>();
    entity.EnterWorld();
    entity.SetParent(parent);
    return entity;
}

QVSplitParent* AssemblyOf(const QVScenePrimitive& part) {
    return dynamic_cast<QVSplitParent*>(part.SplitParent());
}

void Check(bool holds, const char* what) {
    if (!holds) throw std::runtime_error(what);
}

struct Chain {
    QVModel* model = nullptr;
    std::vector<QVPart*> parts;
    std::vector<QVSplitJoint*> welds;
};

/// Each weld hangs on a part and aims at the next; the first one made is the home of the assembly.
Chain MakeChain(int length) {
    const QVEntity* workspace = &Add<QVWorkSpace>(nullptr);
    Chain chain{.model = &Add<QVModel>(workspace)};
    for (int i = 0; i < length; ++i) {
        QVPart& part = Add<QVPart>(chain.model);
        part.PhysicsProperty.Anchored.Set(true);
        part.Transform.SetPosition({static_cast<float>(i), 0, 0});
        chain.parts.push_back(&part);
    }
    for (int i = 0; i + 1 < length; ++i) {
        QVSplitJoint& weld = MakeEntity<QVSplitJoint>();
        weld.joint.ConnectedTarget.Set(chain.parts[i + 1]->GetGuid());
        weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
        weld.EnterWorld();
        weld.SetParent(chain.parts[i]);
        chain.welds.push_back(&weld);
    }
    QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    return chain;
}

void Forget() {
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
}

Costs MeasureChain(int length) {
    Costs best;
    for (int round = 0; round < kChainRounds; ++round) {
        Chain chain;
        const double build = SecondsOf([&] { chain = MakeChain(length); });
        const std::vector<QVPart*>& parts = chain.parts;
        Check(AssemblyOf(*parts.front()) && AssemblyOf(*parts.front()) == AssemblyOf(*parts.back()), "no one body");
        const double split = SecondsOf([&] {
            chain.welds[length / 2]->Destroy();
            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
        });
        Check(AssemblyOf(*parts.front()) != AssemblyOf(*parts.back()), "no split");
        const double destroy = SecondsOf([&] {
            chain.model->Destroy();
            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
            FinishDestruction();
        });
        best = {std::min(best.build, build), std::min(best.split, split), std::min(best.destroy, destroy)};
        Forget();
    }
    return best;
}

/// Destroys the parts one at a time, from the first or from the last, in one frame.
double MeasurePeeling(int length, bool fromFirst) {
    double best = kInfinity;
    for (int round = 0; round < kRounds; ++round) {
        Chain chain = MakeChain(length);
        if (!fromFirst) std::ranges::reverse(chain.parts);
        best = std::min(best, SecondsOf([&] {
                            for (QVPart* part : chain.parts) part->Destroy();
                            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
                            FinishDestruction();
                        }));
        Forget();
    }
    return best;
}

void MeasureWelds() {
    RegisterPartClasses();
    RegisterJointClasses();
    ConnectJoints();
    LoadDefaultMeshes();
    const Costs small = MeasureChain(500);
    const Costs large = MeasureChain(5000);
    PrintFigure("chain_500_build_ms", small.build * 1000);
    PrintFigure("chain_500_split_ms", small.split * 1000);
    PrintFigure("chain_500_destroy_ms", small.destroy * 1000);
    PrintFigure("chain_5000_build_ms", large.build * 1000);
    PrintFigure("chain_5000_split_ms", large.split * 1000);
    PrintFigure("chain_5000_destroy_ms", large.destroy * 1000);
    PrintFigure("chain_5000_build_ratio", large.build / small.build);
    PrintFigure("chain_5000_split_ratio", large.split / small.split);
    PrintFigure("chain_5000_destroy_ratio", large.destroy / small.destroy);
    for (const bool fromFirst : {true, false}) {
        const char* end = fromFirst ? "first" : "last";
        const double shorter = MeasurePeeling(250, fromFirst);
        const double longer = MeasurePeeling(1000, fromFirst);
        PrintFigure(fmt::format("chain_250_peel_from_{}_ms", end), shorter * 1000);
        PrintFigure(fmt::format("chain_1000_peel_from_{}_ms", end), longer * 1000);
        PrintFigure(fmt::format("chain_1000_peel_from_{}_ratio", end), longer / shorter);
    }
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureWelds();
}
