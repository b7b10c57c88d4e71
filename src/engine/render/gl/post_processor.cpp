/*
 * Keeps sets of half-float scene buffers, one for each size and sample count in use, and turns a
 * drawn scene into the picture on the output. Begin picks or makes a set and clears it, and this
 * set stays current for CopyDepth and Finish, which rely on it. Finish resolves the samples,
 * builds the bloom, grades the result and, where multisampling was not used, may smooth edges in a
 * second pass. Sets that stay unused for a while are freed at the start of a frame.
 */
#include "engine/render/gl/post_processor.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/settings.h"

namespace qv::render::gl {
namespace {

constexpr GLenum kLinearFormat = GL_RGBA16F;
constexpr int kIdleFramesKept = 10;
constexpr int kBloomLevels = 4;
constexpr int kFirstBloomShift = 2;  // The pyramid starts at a quarter of the picture's size.

Vector4 TexelSize(const ColorTarget& target) {
    return {1.0f / target.size.x, 1.0f / target.size.y, 0, 0};
}

void BindOutput(const View& view, const ColorTarget& output) {
    output.Bind(view.PixelRect());
    if (view.background == Background::Keep) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

}  // namespace

void PostProcessor::BeginFrame() {
    // Cleared first, as the set it points to may be erased next. A set goes at the eleventh frame
    // start after its last use.
    current_ = nullptr;
    std::erase_if(buffers_, [](Buffers& buffers) { return ++buffers.idleFrames > kIdleFramesKept; });
}

// References to a set stay valid while others are added or erased, because the sets live in a
// list.
PostProcessor::Buffers& PostProcessor::BuffersFor(Vector2Int size, int samples) {
    for (Buffers& buffers : buffers_) {
        if (buffers.size == size && buffers.samples == samples) {
            buffers.idleFrames = 0;
            return buffers;
        }
    }
    Buffers& buffers = buffers_.emplace_back(Buffers{.size = size,
                                                     .samples = samples,
                                                     .scene = ColorTarget(kLinearFormat, size, samples),
                                                     .depth = MakeAttachment(GL_DEPTH_COMPONENT32F, size, samples)});
    glNamedFramebufferTexture(buffers.scene.framebuffer, GL_DEPTH_ATTACHMENT, buffers.depth, 0);
    return buffers;
}

void PostProcessor::Begin(const View& view, bool multisample) {
    const Rect pixels = view.PixelRect();
    // The quality setting is held between 1 and what the device supports, so a request for 8 on a
    // device with 4 gives 4.
    const int samples = multisample ? Clamp(GetQuality().antiAliasing, 1, device_.MaxSamples()) : 1;
    current_ = &BuffersFor({RoundToInt(pixels.width), RoundToInt(pixels.height)}, samples);
    current_->scene.Bind();

    // A view that keeps the picture beneath it starts out transparent. Pixels it never draws then
    // have zero alpha, and the blending in BindOutput leaves the old picture there.
    const Color clear = view.background == Background::Keep ? Color::Clear() : view.backgroundColor.ToLinear();
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // glClear obeys the depth mask, which drawing the sky turns off. Without this line old depth
    // would survive.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostProcessor::Finish(const View& view, const std::optional<PostProcessProfile>& profile,
                           const ColorTarget& output) {
    glDisable(GL_BLEND);
    const ColorTarget& scene = Resolve();
    const PostProcessProfile settings = profile.value_or(PostProcessProfile{});
    const bool blooms = settings.bloomIntensity > 0;
    // Bloom comes before the output is bound, because its passes bind their own targets and also
    // use the base map unit.
    if (blooms) {
        BindTexture(kSecondMapUnit, DrawBloom(scene, settings.bloomThreshold).texture);
    }

    // The filter stands in for multisampling when antialiasing is wanted but the scene has one
    // sample a pixel. Grading then goes to an intermediate texture, and blending with the output
    // waits for the last pass.
    const bool smoothsEdges = current_->samples == 1 && GetQuality().antiAliasing > 1;
    if (smoothsEdges) {
        if (!current_->graded.texture) {
            current_->graded = ColorTarget(GL_RGBA8, current_->size);
        }
        current_->graded.Bind();
    } else {
        BindOutput(view, output);
    }
    BindTexture(kBaseMapUnit, scene.texture);
    device_.DrawFullscreen("grade.frag", blooms ? "GRADING BLOOM" : (profile ? "GRADING" : ""),
                           {{settings.exposure, settings.contrast, settings.saturation, settings.vignette},
                            {settings.bloomIntensity / kBloomLevels, 0, 0, 0}});
    if (smoothsEdges) {
        BindOutput(view, output);
        BindTexture(kBaseMapUnit, current_->graded.texture);
        device_.DrawFullscreen("antialias.frag", "", {TexelSize(current_->graded)});
    }
}

// Needs a Begin in the same frame. The returned texture belongs to the current set, and the next
// call for that set overwrites it.
uint32_t PostProcessor::CopyDepth() {
    Buffers& buffers = *current_;
    const auto [width, height] = buffers.size;
    if (!buffers.depthCopy) {
        buffers.depthCopy = MakeTexture(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, buffers.size);
        buffers.depthCopyFramebuffer = MakeFramebuffer();
        glNamedFramebufferTexture(buffers.depthCopyFramebuffer, GL_DEPTH_ATTACHMENT, buffers.depthCopy, 0);
        // There is no colour attachment, so colour drawing and reading are switched off.
        glNamedFramebufferDrawBuffer(buffers.depthCopyFramebuffer, GL_NONE);
        glNamedFramebufferReadBuffer(buffers.depthCopyFramebuffer, GL_NONE);
    }
    // Blitting depth demands matching formats and nearest filtering, and from a multisampled
    // source also equal sizes. Naming both framebuffers leaves the bound one alone.
    glBlitNamedFramebuffer(buffers.scene.framebuffer, buffers.depthCopyFramebuffer, 0, 0, width, height, 0, 0, width,
                           height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    return buffers.depthCopy;
}

const ColorTarget& PostProcessor::Resolve() {
    // A scene with one sample can be read directly, which saves a copy.
    if (current_->samples == 1) {
        return current_->scene;
    }
    const auto [width, height] = current_->size;
    if (!current_->resolved.texture) {
        current_->resolved = ColorTarget(kLinearFormat, current_->size);
    }
    glBlitNamedFramebuffer(current_->scene.framebuffer, current_->resolved.framebuffer, 0, 0, width, height, 0, 0,
                           width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return current_->resolved;
}

// Blurs the scene down a chain of shrinking targets, then adds each one back into the next larger.
// The first level ends up holding the sum of all four, which is why Finish divides the intensity
// by kBloomLevels.
const ColorTarget& PostProcessor::DrawBloom(const ColorTarget& scene, float threshold) {
    std::vector<ColorTarget>& levels = current_->bloom;
    while (levels.size() < kBloomLevels) {
        // A 1920x1080 scene gets levels of 480x270, 240x135, 120x67 and 60x33. Tiny scenes stop at
        // one pixel a side.
        const size_t shift = kFirstBloomShift + levels.size();
        levels.emplace_back(kLinearFormat,
                            Vector2Int{std::max(scene.size.x >> shift, 1), std::max(scene.size.y >> shift, 1)});
    }
    const auto blur = [&](const ColorTarget& from, const ColorTarget& to, std::string_view defines) {
        to.Bind();
        BindTexture(kBaseMapUnit, from.texture);
        device_.DrawFullscreen("bloom.frag", defines, {TexelSize(from) + Vector4{0, 0, threshold, 0}});
    };
    blur(scene, levels.front(), "THRESHOLD");
    for (size_t level = 1; level < levels.size(); ++level) blur(levels[level - 1], levels[level], "");

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Runs from the smallest level up, so that each has received the smaller ones before it is
    // added to the next.
    for (size_t level = levels.size() - 1; level > 0; --level) blur(levels[level], levels[level - 1], "");
    glDisable(GL_BLEND);
    return levels.front();
}

}  // namespace qv::render::gl
