// 100,000 parts of 10 meshes and 10 colours, drawn once by a renderer for each part and once from instance batches
// that stay on the GPU: the draw calls of a frame and the processor time that the frame takes on the drawing thread.

#include <fmt/core.h>

#include "engine/render/camera.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/instancing/instanced_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/render/shapes.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "measure.h"

namespace qv::render {
namespace {

constexpr int kParts = 100000;
constexpr int kMeshes = 10;
constexpr int kColors = 10;

struct Crowd {
    std::vector<MeshPtr> meshes;
    std::vector<Color> colors;
    MaterialPtr white;
};

Crowd MakeCrowd() {
    Crowd crowd;
    for (int i = 0; i < kMeshes; ++i) {
        crowd.meshes.push_back(std::make_shared<Mesh>(i % 2 ? MakeSphere(8 + i) : MakeCube()));
    }
    for (int i = 0; i < kColors; ++i) crowd.colors.push_back(Color(0.1f * i, 0.5f, 1 - 0.1f * i));
    crowd.white = std::make_shared<Material>(kLitShader);
    // As the pipeline sets up its material on the desktop: instance data in float textures.
    crowd.white->SetKeyword("_INSTANCE_DATA_ON_TEXTURE", true);
    return crowd;
}

Matrix4x4 PlaceOf(int i) {
    return Matrix4x4::TRS(Vector3(i % 400 - 200, i * 31 % 7 * 0.2f, i / 400), {}, Vector3::One() * 0.8f);
}

void SetUpStage() {
    FrameLoop::Reset();
    GetEnvironment() = {};
    Node& sun = Node::Create();
    sun.SetEulerAngles({60, 160, 0});
    sun.AddComponent<Light>(LightSettings{.kind = LightKind::Directional});
    Node& camera = Node::Create();
    camera.SetTag(std::string(Camera::kMainTag));
    camera.SetPosition({0, 60, -30});
    camera.LookAt({0, 0, 80});
    camera.AddComponent<Camera>(CameraSettings{.fieldOfView = 70, .nearClip = 0.3f, .farClip = 400});
}

/// One renderer and one material of its colour for each part.
void PlaceSeparately(const Crowd& crowd) {
    std::vector<MaterialPtr> looks;
    for (Color color : crowd.colors) {
        looks.push_back(crowd.white->Clone());
        looks.back()->SetColor(kBaseColor, color);
    }
    for (int i = 0; i < kParts; ++i) {
        Node& node = Node::Create();
        const Matrix4x4 place = PlaceOf(i);
        node.SetPosition(place.Position());
        node.SetLocalScale(Vector3::One() * 0.8f);
        node.AddComponent<MeshRenderer>(crowd.meshes[i % kMeshes], looks[i / kMeshes % kColors]);
    }
}

/// One batch for each mesh; the colour goes with each instance.
void PlaceInstanced(const Crowd& crowd) {
    for (int mesh = 0; mesh < kMeshes; ++mesh) {
        auto batch = std::make_shared<InstanceBatch>(crowd.meshes[mesh]->GetBounds());
        for (int i = mesh; i < kParts; i += kMeshes) {
            batch->Add(PlaceOf(i), {.color = crowd.colors[i / kMeshes % kColors].ToLinear().ToVector4()});
        }
        Node::Create().AddComponent<InstancedRenderer>(crowd.meshes[mesh], crowd.white, batch);
    }
}

void Measure(Renderer& renderer, std::string_view suffix) {
    constexpr int kFrames = 10;
    renderer.RenderFrame();  // Compiles the shaders and uploads the batches.
    const double seconds = bench::SecondsOf([&] {
        for (int frame = 0; frame < kFrames; ++frame) renderer.RenderFrame();
    });
    bench::PrintFigure(fmt::format("instanced_draw_calls{}", suffix), renderer.Stats().drawCalls);
    bench::PrintFigure(fmt::format("instanced_cpu_us{}", suffix), seconds / kFrames * 1e6);

    // With the crowd behind the camera nothing is shaded, which leaves the cost of preparing and issuing the frame:
    // a software driver shades vertices on the drawing thread, which the figure above includes.
    Camera::Main()->GetNode().LookAt({0, 60, -100});
    renderer.RenderFrame();
    const double unseen = bench::SecondsOf([&] {
        for (int frame = 0; frame < kFrames; ++frame) renderer.RenderFrame();
    });
    bench::PrintFigure(fmt::format("instanced_unseen_cpu_us{}", suffix), unseen / kFrames * 1e6);
}

}  // namespace
}  // namespace qv::render

int main() {
    using namespace qv::render;
    // A small target, so that the rasteriser of a software driver weighs little beside the work of the frame.
    Renderer renderer(OpenOffscreen({320, 180}));
    // The device's row of the settings, as the pipeline takes it.
    GPUDrivenSettings::GetSingleton().SetupDefaultSettings(renderer.ComputeDevice());
    GPUDrivenUtility::SetPlatformDependentVariables(renderer.ComputeDevice());
    const Crowd crowd = MakeCrowd();
    SetUpStage();
    PlaceInstanced(crowd);
    Measure(renderer, "");
    SetUpStage();
    PlaceSeparately(crowd);
    Measure(renderer, "_without_pipeline");
    qv::FrameLoop::Reset();
}
