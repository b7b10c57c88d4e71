/*
 * Keeps the depth pyramid of one camera up to date. While enabled, it is called after every camera
 * that the renderer draws; GeneratingHiZ passes over the others, remakes the pyramid when it is
 * missing or the camera's pixel size has changed, and has the renderer fill it. The debug overlay
 * is refreshed last, from the pyramid just built.
 */
#include "engine/render/instancing/hiz_generator.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>

#include "engine/base/console.h"
#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace qv::render {
namespace {

Vector2Int PixelSizeOf(const Camera& camera) {
    const Rect pixels = camera.PixelRect();
    return {RoundToInt(pixels.width), RoundToInt(pixels.height)};
}

}  // namespace

HiZPyramid::HiZPyramid(Vector2Int pixels) : size(pixels) {
    name = "GPUDriveHiZDepthTexture";
    // The whole part of log2 of the width; the height has no say. A width of 1920 gives 10
    // entries, from 960 wide down to 1. The shorter side of a wide screen may reach 0 sooner,
    // hence the floor of 1.
    const int levels = std::bit_width(static_cast<uint32_t>(pixels.x)) - 1;
    for (int i = 0; i < levels; ++i) {
        chain.push_back({fmt::format("GPUDriveHiZDepth_Mip_{}", i),
                         {std::max(pixels.x >> (i + 1), 1), std::max(pixels.y >> (i + 1), 1)}});
    }
}

void GPUDrivenHiZGenerator::OnEnable() {
    if (Renderer* renderer = Renderer::Current()) {
        // The callback holds `this`, so the connection must not outlive the component; OnDisable
        // lets it go. Without a renderer nothing is connected until the next enable.
        afterCamera_ = renderer->afterCamera.Connect([this](Camera& camera) { GeneratingHiZ(camera); });
    }
}

void GPUDrivenHiZGenerator::OnDisable() {
    afterCamera_ = {};
}

void GPUDrivenHiZGenerator::Initialize(Camera* camera) {
    mMainCamera = camera ? camera : GetNode().GetComponent<Camera>();
    if (!mMainCamera) {
        console::Error("GPUDrive HiZ Found Camera Failed. ");
        return;
    }
    // Every camera draws into a depth buffer of its own, so there is nothing to ask of it.
    const Vector2Int pixels = PixelSizeOf(*mMainCamera);
    // Remembered so that the next GeneratingHiZ does not take the first size for a change.
    mPreviousScreenWidth = pixels.x;
    mPreviousScreenHeight = pixels.y;
    MakeTextures(*mMainCamera);
}

void GPUDrivenHiZGenerator::MakeTextures(Camera& camera) {
    const Vector2Int pixels = PixelSizeOf(camera);
    mHiZTextureSize = {static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
    // Dropped before the size test, so a camera that became too small has no pyramid instead of
    // one of the old size.
    mHiZDepthTexture.reset();
    // A width of 1 would give an empty chain, with nothing to reduce through.
    if (pixels.x < 2 || pixels.y < 1) {
        console::Error("GPUDrive HiZ Create Failed, Screen is too small. ");
        return;
    }
    mHiZDepthTexture = std::make_shared<HiZPyramid>(pixels);
}

void GPUDrivenHiZGenerator::GeneratingHiZ(Camera& camera) {
    if (!mMainCamera || mMainCamera.Get() != &camera) {
        return;
    }
    const Vector2Int pixels = PixelSizeOf(camera);
    if (!mHiZDepthTexture) {
        MakeTextures(camera);
    }
    if (pixels.x != mPreviousScreenWidth || pixels.y != mPreviousScreenHeight) {
        MakeTextures(camera);
        mPreviousScreenWidth = pixels.x;
        mPreviousScreenHeight = pixels.y;
    }
    Renderer* renderer = Renderer::Current();
    if (mHiZDepthTexture && renderer) {
        renderer->BuildDepthPyramid(*mHiZDepthTexture);
    }
    // Also runs without a pyramid, so that switching the debugger off still removes the overlay.
    UpdateDebugOverlay();
}

void GPUDrivenHiZGenerator::UpdateDebugOverlay() {
    if (!mIsDebuggerEnabled) {
        if (Node* overlay = mHiZDebuggerGUI.Get()) overlay->DestroyImmediate();
        mHiZDebuggerGUI = {};
        mHiZDebugTextureGUIImage = {};
        mHiZDebugTexture.reset();
        return;
    }
    Renderer* renderer = Renderer::Current();
    if (mHiZDepthTexture && renderer) {
        const Vector2Int size = mHiZDepthTexture->size;
        // The target is kept from frame to frame and made anew only when the size changes.
        if (!mHiZDebugTexture || mHiZDebugTexture->Size() != size) {
            mHiZDebugTexture = Texture::MakeTarget(size.x, size.y);
        }
        const int last = static_cast<int>(mHiZDepthTexture->chain.size()) - 1;
        // -1 asks for the top level. Numbers past the chain show its last entry: with 10 entries,
        // 20 becomes 9.
        renderer->ShowDepthPyramid(*mHiZDepthTexture, debugMipLevel == 0 ? -1 : std::min(debugMipLevel, last),
                                   *mHiZDebugTexture);
    } else {
        mHiZDebugTexture.reset();
    }
    if (showDebugOverlay) showDebugOverlay(*this);
}

}  // namespace qv::render
