/*
 * Turns one camera's view and draw list into a finished picture in the output texture. Draw first
 * settles the sky, since ambient light is read from it, then fills one FrameBlock with camera,
 * fog, ambient and light values while the shadow maps are drawn. Only then are the scene buffers
 * bound, and the batcher and the sky draw into them until the post-processor writes the output.
 * BeginFrame resets the statistics and the per-frame state of the helpers, and the depth pyramid
 * and soft particles both take their depth from the post-processor's current scene.
 */
#include "engine/render/gl/pipeline.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/settings.h"
#include "engine/render/texture.h"

namespace qv::render::gl {
namespace {

/// The share of the sky's light that joins the ambient colours, and gives shadows its hue.
constexpr float kSkyLightShare = 0.3f;
/// The share of sunlight that the ground throws back.
constexpr float kGroundAlbedo = 0.14f;
constexpr int kLocalShadowPreset = 2;

Vector3 Linear(Color color) {
    return color.ToLinear().ToVector4().Xyz();
}

// Picks the brightest directional light, or null if there is none. The comparison is strict, so of
// two equally bright ones the first in the list wins.
const PlacedLight* FindSun(const DrawList& list) {
    const PlacedLight* sun = nullptr;
    for (const PlacedLight& light : list.lights) {
        if (light.kind == LightKind::Directional && (!sun || light.intensity > sun->intensity)) {
            sun = &light;
        }
    }
    return sun;
}

// Sky mode takes the light measured from the cubemap, and flat mode gives all three directions one
// colour. Otherwise the three gradient colours are blended, each falling back to the environment's
// ambient colour where the gradient leaves it unset.
AmbientLight AmbientOf(const Environment& environment, const AmbientLight& sky) {
    if (environment.ambientMode == AmbientMode::Sky) {
        return sky;
    }
    if (environment.ambientMode == AmbientMode::Flat) {
        const Vector3 flat = Linear(environment.ambientLight);
        return {flat, flat, flat};
    }
    const GradientSky& gradient = environment.gradientSky;
    const AmbientLight colors =
        AmbientLight::FromSurroundings(Linear(gradient.top.value_or(environment.ambientSkyColor)),
                                       Linear(gradient.middle.value_or(environment.ambientEquatorColor)),
                                       Linear(gradient.bottom.value_or(environment.ambientGroundColor)));
    // With a reflection intensity of 0.5, 0.15 of the sky's light is added. Intensities above 1
    // add no more than 0.3.
    const float share = kSkyLightShare * Clamp01(environment.reflectionIntensity);
    return {colors.up + sky.up * share, colors.side + sky.side * share, colors.down + sky.down * share};
}

void DescribeSurroundings(const AmbientLight& skyLight, FrameBlock& frame) {
    const Environment& environment = GetEnvironment();
    const AmbientLight ambient = AmbientOf(environment, skyLight);
    frame.ambientUp = {ambient.up * environment.ambientIntensity, 0};
    frame.ambientSide = {ambient.side * environment.ambientIntensity, 0};
    frame.ambientDown = {ambient.down * environment.ambientIntensity, 0};
    frame.cameraPosition.w = environment.reflectionIntensity;
    if (const Fog& fog = environment.fog; fog.enabled) {
        frame.fogColor = {Linear(fog.color), 1};
        // Stores the inverse length of the fog's range: fog from 10 to 60 gives 1/50 = 0.02. The
        // lower bound prevents a division by zero when start and end coincide.
        frame.fogRange = {fog.start, 1 / std::max(fog.end - fog.start, 1e-4f), 0, 0};
    }
}

// Has to follow DescribeSurroundings, which assigns the ambient colours that this adds to. The
// bounced light is therefore not scaled by the ambient intensity.
void DescribeSun(const PlacedLight& sun, FrameBlock& frame) {
    frame.sunDirection = {sun.rotation * Vector3::Back(), 0};
    frame.sunColor = {sun.Radiance(), 0};
    frame.sunLayers = sun.cullingMask;
    // The direction points towards the sun, so its y is the sine of the sun's height. Straight
    // overhead with a bounce intensity of 1, surfaces facing down gain 0.14 of the sun's colour
    // and those facing sideways 0.07. A sun below the horizon adds nothing.
    const float bounced = kGroundAlbedo * std::max(frame.sunDirection.y * sun.bounceIntensity, 0.0f);
    frame.ambientDown = frame.ambientDown + frame.sunColor * bounced;
    frame.ambientSide = frame.ambientSide + frame.sunColor * (bounced / 2);
}

}  // namespace

void Pipeline::BeginFrame() {
    stats = {};
    device.BeginFrame();
    batcher_.BeginFrame();
    pyramids_.BeginFrame();
    postProcessor_.BeginFrame();
}

void Pipeline::BuildDepthPyramid(const HiZPyramid& pyramid) {
    // The depth at hand belongs to the camera begun last in this frame. If its size differs from
    // the pyramid's, the pyramid keeps what it had.
    if (postProcessor_.SceneSize() == pyramid.size) {
        pyramids_.Build(device.programs, pyramid, postProcessor_.CopyDepth(), pyramid.size);
    }
}

void Pipeline::ShowDepthPyramid(const HiZPyramid& pyramid, int chainIndex, const Texture& target) {
    pyramids_.Show(device, pyramid, chainIndex, device.TextureOf(target).framebuffer, target.Size());
}

void Pipeline::Draw(const View& view, const DrawList& list, const Texture& output) {
    if (const Rect pixels = view.PixelRect(); pixels.width < 1 || pixels.height < 1) {
        return;
    }
    sky_.Update(GetEnvironment().sky);
    DepthPyramidView pyramid;
    // This view's depth does not exist yet, so a pyramid used for culling holds depth from before
    // this draw.
    if (const auto& drawn = view.instanceCulling.depthPyramid) {
        pyramid = {pyramids_.Find(*drawn), {static_cast<float>(drawn->size.x), static_cast<float>(drawn->size.y)}};
    }
    batcher_.Prepare(view, list.items, pyramid);
    FrameBlock frame{.viewProjection = view.ViewProjection(),
                     .cameraPosition = {view.position, 0},
                     .depthRange = {view.ClipRange().x, view.ClipRange().y, view.orthographic ? 1.0f : 0.0f, 0}};
    DescribeSurroundings(sky_.Light(), frame);
    // Shadow maps redirect drawing to their own framebuffers, so they must be done before the
    // scene's buffers are bound.
    const uint32_t lighting = PrepareLights(view, list, frame);

    postProcessor_.Begin(view, multisampling);
    batcher_.DrawOpaque(frame, lighting);
    if (view.background == Background::Sky && sky_.Exists()) {
        sky_.Draw(view, frame);
    }
    const bool softParticles = GetQuality().softParticles && batcher_.HasSoftSurfaces();
    if (softParticles) {
        // Taken after the opaque objects and before the transparent ones, so the copy holds just
        // what particles should fade against.
        BindTexture(kSceneDepthUnit, postProcessor_.CopyDepth());
    }
    batcher_.DrawTransparent(frame, lighting, softParticles);
    postProcessor_.Finish(view, view.postProcessing ? list.postProcessing : std::nullopt, device.TextureOf(output));
    stats.residentAssets = device.ResidentAssets();
}

uint32_t Pipeline::PrepareLights(const View& view, const DrawList& list, FrameBlock& frame) {
    const Quality& quality = GetQuality();
    const bool shadows = view.shadows && quality.shadows && quality.shadowDistance > 0;
    uint32_t lighting = 0;
    const PlacedLight* sun = FindSun(list);
    if (sun) {
        DescribeSun(*sun, frame);
        if (shadows && sun->CastsShadows()) {
            lighting = sunShadows_.Draw(view, *sun, batcher_, frame);
        }
    }
    std::vector<const PlacedLight*> others;
    for (const PlacedLight& light : list.lights) {
        // Compares addresses within the same list, which leaves out the chosen sun but keeps
        // further directional lights. Lights without intensity are dropped.
        if (&light != sun && light.intensity > 0) {
            others.push_back(&light);
        }
    }
    return lighting |
           localLights_.Draw(view, std::move(others), shadows && quality.preset >= kLocalShadowPreset, batcher_, frame);
}

void Pipeline::Clear(const Texture& target) {
    const float black[] = {0, 0, 0, 1};
    glClearNamedFramebufferfv(device.TextureOf(target).framebuffer, GL_COLOR, 0, black);
}

Image Pipeline::ReadPixels(const Texture& target) {
    Image image(target.Width(), target.Height());
    // OpenGL returns the bottom row first, hence the flip below.
    glGetTextureImage(device.TextureOf(target).texture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(image.Pixels().size_bytes()), image.Pixels().data());
    return image.FlippedVertically();
}

}  // namespace qv::render::gl
