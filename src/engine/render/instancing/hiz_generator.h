#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv::render {

class Camera;

/// A camera's depth pyramid: a one-channel float texture of the camera's pixel size whose levels each hold the
/// farthest depth of the texels below them, and the chain of half-size textures through which it is reduced. The
/// renderer keeps the pixels; this says what to make.
struct HiZPyramid final : Asset {
    struct Level {
        std::string name;
        Vector2Int size;  ///< In pixels.
    };

    Vector2Int size;           ///< Of the top level.
    std::vector<Level> chain;  ///< Entry i has the size of level i + 1 of the texture; the last one stays unfilled.

    /// The name of the texture and the chain for a camera of `pixels`, which must be at least 2 wide and 1 high.
    explicit HiZPyramid(Vector2Int pixels);
};

/// Rebuilds the depth pyramid of one camera after each of its frames, from the depth that it drew, so that culling
/// in its next frame can leave out instances hidden behind what it saw.
class GPUDrivenHiZGenerator : public Component {
public:
    Handle<Camera> mMainCamera;
    std::shared_ptr<HiZPyramid> mHiZDepthTexture;  ///< None until the camera is known, or while it is too small.
    Vector2 mHiZTextureSize;                       ///< The camera's pixel size when the pyramid was made.
    int32_t mPreviousScreenWidth = 0;              ///< In pixels.
    int32_t mPreviousScreenHeight = 0;

    /// Shows the pyramid over the screen: the top level at 0, else the chain texture of that number (or the last).
    bool mIsDebuggerEnabled = false;
    int32_t debugMipLevel = 0;
    /// The overlay's canvas node and its image, while it is shown.
    Handle<Node> mHiZDebuggerGUI;
    Handle<Component> mHiZDebugTextureGUIImage;
    /// The level that the overlay shows, as grey, of the camera's pixel size.
    TexturePtr mHiZDebugTexture;
    /// Makes the overlay when it is missing and shows `mHiZDebugTexture` in it; the UI sets it.
    static inline std::function<void(GPUDrivenHiZGenerator&)> showDebugOverlay;

    /// Binds to `camera`, or to the camera on its own node when that is null, and makes the pyramid.
    void Initialize(Camera* camera);
    /// For a camera that has just drawn: follows its pixel size and, for its own camera, rebuilds the pyramid.
    void GeneratingHiZ(Camera& camera);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeTextures(Camera& camera);
    void UpdateDebugOverlay();

    Subscription afterCamera_;
};

}  // namespace qv::render
