// Twenty name plates, each the built-in plate with a name, a bar and its numbers on a small canvas of the world, over
// avatars that walk in circles in front of the camera. Each frame every plate follows its avatar and turns to the
// camera, every tenth frame one of them takes a hit that changes its bar and numbers, and the plates are laid out and
// collected as a camera does. It measures the processor time of such a frame for all twenty.

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/view.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "engine/ui/ui_system.h"
#include "measure.h"

int main() {
    using namespace qv;
    constexpr int kPlates = 20;
    constexpr int kFrames = 2000;
    ui::Canvas::SetScreenSize({1280, 720});
    Node& eye = Node::Create("Eye");
    eye.SetTag(std::string(render::Camera::kMainTag));
    const render::Camera& camera = eye.AddComponent<render::Camera>();

    struct Plate {
        Node* root;
        ui::Canvas* canvas;
        ui::Image* fill;
        ui::Text* current;
    };
    std::vector<Plate> plates;
    for (int k = 0; k < kPlates; ++k) {
        Node* root = ui::LoadUiPrefab("UIPrefabs/panelBlood");
        if (!root) return 1;
        auto& canvas = root->AddComponent<ui::Canvas>();
        canvas.SetRenderMode(ui::RenderMode::World);
        root->SetLocalScale({0.01f, 0.01f, 0.01f});
        root->Find("nameimage/Name")->GetComponent<ui::Text>()->SetText("Player " + std::to_string(k + 1));
        plates.push_back({root, &canvas, root->Find("Health Bar BackGround/Health")->GetComponent<ui::Image>(),
                          root->Find("Health Bar BackGround/Health/Image/Currenthp")->GetComponent<ui::Text>()});
    }
    ui::UiSystem::LayoutAll();

    size_t items = 0;
    const double frame = bench::SecondsOf([&] {
        for (int f = 0; f < kFrames; ++f) {
            for (int k = 0; k < kPlates; ++k) {
                const float angle = static_cast<float>(f) * 0.01f + static_cast<float>(k);
                const Vector3 avatar{static_cast<float>(k % 5 - 2) * 3 + std::sin(angle), 0,
                                     static_cast<float>(k / 5) * 4 + 8 + std::cos(angle)};
                plates[k].root->SetPosition(avatar + Vector3{0, 2.2f, 0});
                plates[k].root->SetRotation(eye.Rotation());
            }
            // A hit every tenth frame, six a second, is a lively fight.
            if (f % 10 == 0) {
                Plate& hit = plates[f / 10 % kPlates];
                const int health = 200 - f / 10 % 200;
                hit.fill->SetFillAmount(static_cast<float>(health) / 200);
                hit.current->SetText(std::to_string(health));
            }
            ui::UiSystem::LayoutAll();
            render::DrawList list;
            const render::View view = camera.GetView();
            for (const Plate& plate : plates) plate.canvas->Collect(view, list);
            items = list.items.size();
        }
    });
    bench::PrintFigure("billboards_us", frame / kFrames * 1e6);
    bench::PrintFigure("billboards_batches", static_cast<double>(items));
    FrameLoop::Reset();
}
