#include <algorithm>
#include <stdexcept>

#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "engine/scene/destruction.h"
#include "measure.h"
#include "resources/store/game_resource_manager.h"
#include "world/joints/register_classes.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/register_classes.h"
#include "world/physics/game_update_service.h"

// A chain of welded parts: built, split in the middle, and destroyed with its model. Each phase should grow with the
// number of parts, not with its square.

namespace qv::bench {
namespace {

constexpr int kRounds = 3;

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

Costs MeasureChain(int length) {
    Costs best;
    for (int round = 0; round < kRounds; ++round) {
        const QVEntity* workspace = &Add<QVWorkSpace>(nullptr);
        QVModel& model = Add<QVModel>(workspace);
        std::vector<QVPart*> parts;
        std::vector<QVSplitJoint*> welds;
        const double build = SecondsOf([&] {
            for (int i = 0; i < length; ++i) {
                QVPart& part = Add<QVPart>(&model);
                part.PhysicsProperty.Anchored.Set(true);
                part.Transform.SetPosition({static_cast<float>(i), 0, 0});
                parts.push_back(&part);
            }
            for (int i = 0; i + 1 < length; ++i) {
                QVSplitJoint& weld = MakeEntity<QVSplitJoint>();
                weld.joint.ConnectedTarget.Set(parts[i + 1]->GetGuid());
                weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
                weld.EnterWorld();
                weld.SetParent(parts[i]);
                welds.push_back(&weld);
            }
            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
        });
        Check(AssemblyOf(*parts.front()) && AssemblyOf(*parts.front()) == AssemblyOf(*parts.back()), "no one body");
        const double split = SecondsOf([&] {
            welds[length / 2]->Destroy();
            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
        });
        Check(AssemblyOf(*parts.front()) != AssemblyOf(*parts.back()), "no split");
        const double destroy = SecondsOf([&] {
            model.Destroy();
            QVGameUpdateService::FixedUpdate(SERVER_OWNER);
            FinishDestruction();
        });
        best = {std::min(best.build, build), std::min(best.split, split), std::min(best.destroy, destroy)};
        QVEntityManager::ClearAllQVEntity();
        FinishDestruction();
    }
    return best;
}

void MeasureWelds() {
    RegisterPartClasses();
    RegisterJointClasses();
    ConnectJoints();
    GameResourceManager::Instance().LoadDefaultMesh();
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
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureWelds();
}
