// Twenty avatars of a client's world that walk in circles in front of the camera, each with its name plate: the
// built-in plate with a name, a bar and its numbers on a small canvas of the world. Each frame every avatar moves and
// its plate updates as the avatar's frame does (it follows the head, turns to the camera and checks its distance),
// every tenth frame one of them takes a hit that the plate's bar and numbers show, and the plates are laid out and
// collected as a camera does. It measures the processor time of such a frame for all twenty, in the best of ten
// rounds of 200 frames.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_module.h"
#include "characters/avatar/body_slot.h"
#include "characters/avatar/humanoid/avatar_health_controller.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_service.h"
#include "engine/render/camera.h"
#include "engine/render/view.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "entities.h"
#include "measure.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/parts_module.h"

namespace qv::bench {
namespace {

template <class T>
T& Add(const QVEntity* parent, const std::string& name = {}) {
    T& entity = MakeEntity<T>(CLIENT_OWNER);
    if (!name.empty()) entity.SetName(name);
    entity.EnterWorld();
    entity.SetParent(parent);
    return entity;
}

/// An avatar of the client's world with a small box for each body part, in the workspace.
QVAvatar& AddAvatar(const QVEntity& workspace, int number) {
    auto& avatar = Add<QVAvatar>(nullptr, "Player " + std::to_string(number));
    for (const std::string_view name : kBodySlotNames) {
        Add<QVMeshPart>(&avatar, std::string(name)).Transform.SetSize(Vector3::One() * 0.1f);
    }
    avatar.SetParent(&workspace);
    return avatar;
}

}  // namespace
}  // namespace qv::bench

int main() {
    using namespace qv;
    constexpr int kPlates = 20;
    constexpr int kRounds = 10;
    constexpr int kFrames = 200;
    RegisterPartClasses();
    RegisterAvatarClasses();
    ConnectAvatars();
    bench::LoadDefaultMeshes();
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    ui::Canvas::SetScreenSize({1280, 720});
    Node& eye = Node::Create("Eye");
    eye.SetTag(std::string(render::Camera::kMainTag));
    const render::Camera& camera = eye.AddComponent<render::Camera>();

    const QVEntity& workspace = bench::Add<QVWorkSpace>(nullptr);
    std::vector<QVAvatar*> avatars;
    std::vector<AvatarHealthController*> plates;
    for (int k = 0; k < kPlates; ++k) {
        QVAvatar& avatar = bench::AddAvatar(workspace, k + 1);
        avatar.Humanoid.NameEnable.Set(true);
        avatar.Humanoid.HealthDisplayType.Set(HealthDisplayMode::AlwaysDisplay);
        auto* plate = dynamic_cast<AvatarHealthController*>(avatar.Humanoid.GetHealthPanel());
        if (!plate || !plate->Root()) return 1;
        avatars.push_back(&avatar);
        plates.push_back(plate);
    }
    ui::UiSystem::LayoutAll();

    size_t items = 0;
    int f = 0;
    const auto frame = [&] {
        for (int k = 0; k < kPlates; ++k) {
            const float angle = static_cast<float>(f) * 0.01f + static_cast<float>(k);
            avatars[k]->Transform.SetPosition({static_cast<float>(k % 5 - 2) * 3 + std::sin(angle), 0,
                                               static_cast<float>(k / 5) * 4 + 8 + std::cos(angle)});
            plates[k]->OnUpdate();
        }
        // A hit every tenth frame, six a second, is a lively fight.
        if (f % 10 == 0) {
            QVHumanoidComponent& humanoid = avatars[f / 10 % kPlates]->Humanoid;
            humanoid.Health.Set(200 - f / 10 % 200);
        }
        ui::UiSystem::LayoutAll();
        render::DrawList list;
        const render::View view = camera.GetView();
        for (const AvatarHealthController* plate : plates) {
            plate->Root()->GetComponent<ui::Canvas>()->Collect(view, list);
        }
        items = list.items.size();
        ++f;
    };
    // The best of a few rounds, which the other work of a busy machine disturbs least.
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, bench::SecondsOf([&] {
                            for (int n = 0; n < kFrames; ++n) frame();
                        }));
    }
    // The hits reached the bars: the last plate hit reads its avatar's health.
    const int last = (f - 1) / 10 % kPlates;
    const Node* numbers = plates[last]->Root()->Find("Health Bar BackGround/Health/Image/Currenthp");
    if (numbers->GetComponent<ui::Text>()->GetText() != std::to_string(avatars[last]->Humanoid.Health())) return 2;
    bench::PrintFigure("billboards_us", best / kFrames * 1e6);
    bench::PrintFigure("billboards_batches", static_cast<double>(items));
    QVEntityManager::ClearAllQVEntity();
    FrameLoop::Reset();
}
