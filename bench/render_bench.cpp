// Frame times of a small village by day and by night and of 20,000 parts, against a frame that shows only the sky.
// With QUOVALE_TEST_PICTURES set to a folder, the pictures are saved there.

#include <fmt/core.h>

#include <chrono>

#include "engine/io/files.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/render/shapes.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "measure.h"

namespace qv::render {
namespace {

// Works on a clone, so the keywords and the colour change this material alone and leave the
// built-in one as it was. Two calls with the same name give two separate materials.
MaterialPtr Look(std::string_view name, Color color = Color::White()) {
    MaterialPtr material = LoadBuiltinMaterial(fmt::format("BaseMaterials/{}", name))->Clone();
    material->SetKeyword("_USE_TRIP", true);
    material->SetKeyword("_ENVIRONMENTREFLECTIONS_OFF", true);
    material->SetColor(kBaseColor, color);
    return material;
}

Node& Place(const MeshPtr& mesh, MaterialPtr material, Vector3 position, Vector3 size, Vector3 euler = {}) {
    Node& node = Node::Create();
    node.SetPositionAndRotation(position, Quaternion::Euler(euler));
    node.SetLocalScale(size);
    node.AddComponent<MeshRenderer>(mesh, std::move(material));
    return node;
}

/// The sky, sun and ambient light of a new map.
void SetUpDefaults(Vector3 eye, Vector3 target) {
    // Must come before any node is created, because it clears the scene measured before. Callers
    // add their own objects after this function returns.
    FrameLoop::Reset();
    // Assigning a whole new environment also undoes the fog and the dim ambient light of
    // LetNightFall, since fields not named here return to their defaults. The sky is cloned
    // because LetNightFall changes its exposure.
    GetEnvironment() = {.gradientSky = {Color::Black(), Color::Gray(), Color::Black()},
                        .sky = LoadBuiltinMaterial("Skybox/sky_sunday")->Clone(),
                        .sunShadowMapSize = 512,
                        .shadowDepthBias = 2};
    Node& sun = Node::Create();
    sun.SetEulerAngles({60, 160, 0});
    // The sun is created before any lamp; LetNightFall takes the first active light to be the sun.
    sun.AddComponent<Light>(
        LightSettings{.kind = LightKind::Directional, .shadows = ShadowKind::Soft, .shadowStrength = 0.7f});
    sun.AddComponent<PostProcessVolume>().profile = LoadBuiltinProfile("SampleSceneProfile");
    Node& camera = Node::Create();
    camera.SetPosition(eye);
    // The direction depends on where the camera stands, so the position is set first.
    camera.LookAt(target);
    camera.AddComponent<Camera>(CameraSettings{.fieldOfView = 70, .nearClip = 0.05f, .farClip = 256});
}

void BuildVillage() {
    const auto cube = std::make_shared<Mesh>(MakeCube());
    const auto ball = std::make_shared<Mesh>(MakeSphere());
    // The ground is 1 thick and centred at -0.5, which puts its top at y = 0. The strip laid on it
    // next rises 0.03 above that, so the two surfaces do not coincide and flicker.
    Place(cube, Look("cao01"), {0, -0.5f, 0}, {256, 1, 256});
    Place(cube, Look("yanshi04"), {0, 0, 0}, {3, 0.06f, 60});
    for (int i = 0; i < 8; ++i) {
        // Two plots share a row, one on each side of the strip, and rows are 9 apart. For i = 5
        // the plot is at x = -7 and z = 2 - 9 * 2 = -16.
        const Vector3 plot{i % 2 ? -7.0f : 7.0f, 0, 2 - 9.0f * (i / 2)};
        Place(cube, Look(std::array{"qiang01", "qiang08", "qiang09"}[i % 3]), plot + Vector3{0, 1.5f, 0}, {5, 3, 5});
        // A block turned by 45 degrees forms the gable. Its half diagonal is about 2.47, so the
        // ridge reaches y = 5.47, while the lower half stays hidden inside the walls, which are
        // 2.5 to each side.
        Place(cube, Look("mucai01"), plot + Vector3{0, 3, 0}, {3.5f, 3.5f, 4.9f}, {0, 0, 45});
        Place(cube, Look("mucai02"), plot + Vector3{0, 1, 0}, {5.1f, 2, 1.1f});
        // One slab for each slope: the yaw of 90 or -90 degrees turns the same pitch to the left
        // or the right. At x = 1.45 the slope is at y = 4.02, so a slab centred at 4.15 and 0.16
        // thick lies just clear of it.
        for (float side : {-1.0f, 1.0f}) {
            Place(cube, Look("zhuanwa01"), plot + Vector3{1.45f * side, 4.15f, 0}, {5.6f, 0.16f, 4.2f},
                  {45, 90 * side, 0});
        }
        // Halfway between the strip's middle and the house, and halfway between two rows: the plot
        // at (7, 0, 2) gets its tree at (3.5, 0, -2.5).
        const Vector3 tree{plot.x * 0.5f, 0, plot.z - 4.5f};
        Place(cube, Look("mucai05"), tree + Vector3{0, 1.25f, 0}, {0.4f, 2.5f, 0.4f});
        Place(ball, Look("zhiwu01"), tree + Vector3{0, 3.4f, 0}, {2.8f, 2.6f, 2.8f});
    }
    Place(ball, Look("jinshu05"), {2.4f, 0.6f, 7}, Vector3::One() * 1.2f);
    Place(ball, Look("suliao03", {0.9f, 0.15f, 0.15f}), {-2.4f, 0.5f, 7.5f}, Vector3::One());
    Place(cube, Look("suliao01", {0.2f, 0.5f, 0.95f}), {-3.8f, 0.5f, 6.4f}, Vector3::One(), {0, 25, 0});
    Place(cube, Look("suliao01", Color::White() * 0.957f), {4.2f, 0.5f, 6.6f}, Vector3::One(), {0, -35, 0});
    const MaterialPtr neon = Look("neon", {1, 0.6f, 0.2f});
    neon->SetKeyword("_EMISSION", true);
    // The factor lifts red to 2.56 and green to about 1.54, beyond the range of a plain surface
    // colour.
    neon->SetColor("_EmissionColor", Color{1, 0.6f, 0.2f} * 2.56f);
    Place(ball, neon, {-4.3f, 2.3f, 3.4f}, Vector3::One() * 0.35f);
}

/// Dims the day, and adds fog and lamps that cast shadows.
void LetNightFall() {
    Environment& environment = GetEnvironment();
    environment.sky->SetFloat("_Exposure", 0.03f);
    environment.ambientIntensity = 0.15f;
    environment.fog = {.enabled = true, .color = {0.1f, 0.13f, 0.19f}, .start = 5, .end = 50};
    // Dims the sun, relying on it being the first light that SetUpDefaults created.
    Light::Active().front()->intensity = 0.04f;

    const auto addLamp = [](Vector3 position, Vector3 euler, const LightSettings& settings) {
        Node& node = Node::Create();
        node.SetPositionAndRotation(position, Quaternion::Euler(euler));
        node.AddComponent<Light>(settings);
    };
    const Color warm{1, 0.76f, 0.34f};
    addLamp({-3, 2.2f, 5.2f}, {}, {.color = warm, .intensity = 10, .range = 9, .shadows = ShadowKind::Soft});
    addLamp({1.5f, 3.5f, 9.5f}, {45, 150, 0},
            {.kind = LightKind::Spot, .intensity = 20, .range = 15, .spotAngle = 70, .shadows = ShadowKind::Soft});
    for (int i = 0; i < 6; ++i)
        addLamp({i % 2 ? -2.0f : 2.0f, 1, -4.0f * i}, {}, {.color = warm, .intensity = 4, .range = 4});
}

void BuildCrowd() {
    const auto cube = std::make_shared<Mesh>(MakeCube());
    // The 20,000 cubes share one mesh and ten materials, so the draw calls show how well the
    // renderer groups equal objects.
    std::vector<MaterialPtr> looks;
    for (const char* name :
         {"suliao01", "jinshu01", "mucai01", "cao01", "bu01", "yanshi01", "qiang01", "bing01", "cizhuan01", "tuan02"}) {
        looks.push_back(Look(name));
    }
    for (int i = 0; i < 20000; ++i) {
        // Rows of 160 make 125 rows, and the heights take seven levels from 0 to 1.2. For i = 1000
        // the cube has material 3 and stands at (-40, 0.8, 6).
        Place(cube, looks[i * 7 / 3 % looks.size()], Vector3(i % 160 - 80, i * 31 % 7 * 0.2f, i / 160),
              Vector3::One() * 0.8f);
    }
}

/// Returns the draw calls of the main pass.
int Measure(Renderer& renderer, std::string_view name) {
    constexpr int kFrames = 10;
    renderer.RenderFrame();  // Compiles the shaders.
    // Wall-clock time, unlike the thread time of SecondsOf, includes waiting and the work of other
    // threads.
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) renderer.RenderFrame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;

    const RenderStats& stats = renderer.Stats();
    bench::PrintFigure(fmt::format("render_{}_ms", name), spent.count() / kFrames);
    bench::PrintFigure(fmt::format("render_{}_draw_calls", name), stats.drawCalls);
    bench::PrintFigure(fmt::format("render_{}_shadow_draw_calls", name), stats.shadowDrawCalls);
    // The picture is read and saved after the clock has stopped. A failed write is ignored, so it
    // does not cost the run its figures.
    if (const char* folder = std::getenv("QUOVALE_TEST_PICTURES")) {
        std::ignore = WriteFileAtomically(fmt::format("{}/{}.png", folder, name), renderer.ReadScreen().EncodePng());
    }
    return stats.drawCalls;
}

}  // namespace
}  // namespace qv::render

int main() {
    using namespace qv::render;
    Renderer renderer(OpenOffscreen({1280, 720}));
    SetUpDefaults({}, {0, 0.6f, 1});
    Measure(renderer, "sky");
    SetUpDefaults({1.2f, 2.6f, 12}, {0, 1.6f, 0});
    BuildVillage();
    Measure(renderer, "village");
    // Changes the village in place, so the daylight measurement has to come first.
    LetNightFall();
    Measure(renderer, "night");
    SetUpDefaults({0, 45, -40}, {0, 0, 45});
    BuildCrowd();
    // Measure has already printed this count under the scene's own name; here it appears again as
    // the plain "draw_calls".
    qv::bench::PrintFigure("draw_calls", Measure(renderer, "20000_parts"));
    // Clears the scene while the renderer, which lives until the end of main, still exists.
    qv::FrameLoop::Reset();
}
