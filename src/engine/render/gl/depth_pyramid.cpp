/*
 * Holds each depth pyramid as one mipmapped texture and a chain of single-level ones, and fills
 * them with compute passes. Build copies the depth into level 0, then halves each level into a
 * chain texture and copies that into the pyramid's next level, so no pass reads the texture it
 * writes. Get makes the textures at first use and again when the pyramid changes. That also clears
 * the filled flag, so Find gives 0 until the next Build.
 */
#include "engine/render/gl/depth_pyramid.h"

#include <epoxy/gl.h>

#include "engine/render/instancing/gpu_driven_settings.h"

namespace qv::render::gl {
namespace {

constexpr GLuint kDestinationImageUnit = 1;
// The values count up from 0 in this order and must match the locations in the shader, so
// reordering them would set the wrong uniforms.
enum : GLint {
    kSourceSizeXLocation,
    kSourceSizeYLocation,
    kDestSizeXLocation,
    kDestSizeYLocation,
    kReversedLocation,
    kSourceMipLocation,
};

GLuint Groups(int pixels) {
    // Rounds up so that a partly used group still covers the edge: with 8 threads, 100 pixels take
    // (100 + 7) / 8 = 13 groups.
    const int threads = GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD_2D;
    return static_cast<GLuint>((pixels + threads - 1) / threads);
}

Object MakeDepthTexture(const std::string& name, Vector2Int size, int levels) {
    Object texture = MakeTexture(GL_TEXTURE_2D, GL_R32F, size, levels);
    // Nearest filtering returns depths as they were stored; a blend of two could be a depth that
    // no surface has.
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glObjectLabel(GL_TEXTURE, texture, static_cast<GLsizei>(name.size()), name.data());
    return texture;
}

/// Writes level `sourceMip` of `source` into level `destinationMip` of `destination`.
void Copy(ProgramLibrary& programs, uint32_t source, Vector2Int sourceSize, int sourceMip, uint32_t destination,
          int destinationMip, bool reversed) {
    glUseProgram(programs.GetCompute("Compute/CSHiZTextureKernel.comp",
                                     GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD_2D, "CSCopyTextureKernel"));
    glUniform1i(kSourceSizeXLocation, sourceSize.x);
    glUniform1i(kSourceSizeYLocation, sourceSize.y);
    glUniform1i(kReversedLocation, reversed);
    glUniform1i(kSourceMipLocation, sourceMip);
    BindTexture(kHiZUnit, source);
    glBindImageTexture(kDestinationImageUnit, destination, destinationMip, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
    glDispatchCompute(Groups(sourceSize.x), Groups(sourceSize.y), 1);
    // The next pass fetches from or writes to the same texture, and without the barrier it could
    // see older texels.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
}

/// Halves the top level of `source` into `destination`.
void Downscale(ProgramLibrary& programs, uint32_t source, Vector2Int sourceSize, uint32_t destination,
               Vector2Int destinationSize) {
    glUseProgram(programs.GetCompute("Compute/CSHiZTextureKernel.comp",
                                     GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD_2D, "CSDownscaleTextureKernel"));
    glUniform1i(kSourceSizeXLocation, sourceSize.x);
    glUniform1i(kSourceSizeYLocation, sourceSize.y);
    glUniform1i(kDestSizeXLocation, destinationSize.x);
    glUniform1i(kDestSizeYLocation, destinationSize.y);
    BindTexture(kHiZUnit, source);
    glBindImageTexture(kDestinationImageUnit, destination, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
    // The groups cover the destination here, the smaller side; in Copy both levels are the same
    // size.
    glDispatchCompute(Groups(destinationSize.x), Groups(destinationSize.y), 1);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
}

}  // namespace

DepthPyramids::DevicePyramid& DepthPyramids::Get(const HiZPyramid& pyramid) {
    return pyramids_.Get(pyramid, [&](DevicePyramid& device) {
        // Lets go of the old textures and resets `filled`, so that a changed pyramid does not pass
        // for a filled one.
        device = {};
        device.texture = MakeDepthTexture(pyramid.name, pyramid.size, MipLevels(pyramid.size));
        for (const HiZPyramid::Level& level : pyramid.chain) {
            device.chain.push_back(MakeDepthTexture(level.name, level.size, 1));
        }
    });
}

uint32_t DepthPyramids::Find(const HiZPyramid& pyramid) {
    const DevicePyramid& device = Get(pyramid);
    return device.filled ? static_cast<uint32_t>(device.texture) : 0;
}

void DepthPyramids::Build(ProgramLibrary& programs, const HiZPyramid& pyramid, uint32_t depth, Vector2Int depthSize) {
    if (depthSize != pyramid.size) {
        return;
    }
    DevicePyramid& device = Get(pyramid);
    Copy(programs, depth, pyramid.size, 0, device.texture, 0, true);
    // Adding to i, not subtracting from the size, keeps an empty chain from wrapping round. At i =
    // 1, chain[0] is halved into chain[1], which is then copied into level 2.
    for (size_t i = 0; i + 1 < pyramid.chain.size(); ++i) {
        const Vector2Int sourceSize = i == 0 ? pyramid.size : pyramid.chain[i - 1].size;
        Downscale(programs, i == 0 ? device.texture : device.chain[i - 1], sourceSize, device.chain[i],
                  pyramid.chain[i].size);
        Copy(programs, device.chain[i], pyramid.chain[i].size, 0, device.texture, static_cast<int>(i) + 1, false);
    }
    device.filled = true;
}

void DepthPyramids::Show(Device& device, const HiZPyramid& pyramid, int chainIndex, uint32_t framebuffer,
                         Vector2Int size) {
    DevicePyramid& shown = Get(pyramid);
    // The sign is tested before the cast, which would make -1 a huge index. An index outside the
    // chain shows the pyramid's own texture.
    const bool isChain = chainIndex >= 0 && static_cast<size_t>(chainIndex) < shown.chain.size();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    BindTexture(0, isChain ? shown.chain[static_cast<size_t>(chainIndex)] : shown.texture);
    // Device::Bind leaves sampler objects on the units, and one of those would override the
    // texture's own nearest filter.
    glBindSampler(0, 0);
    device.DrawFullscreen("depth_view.frag", {}, {Vector4()});
}

}  // namespace qv::render::gl
