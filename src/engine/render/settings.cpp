#include "engine/render/settings.h"

#include <algorithm>

#include "engine/scene/frame_loop.h"

namespace qv::render {
namespace {

Vector2Int screenSize{1280, 720};

/// The process's one `Settings`, which go back to their defaults with the frame loop.
template <class Settings>
Settings& Resettable() {
    static Settings settings;
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { settings = {}; });
    return settings;
}

}  // namespace

Environment& GetEnvironment() {
    return Resettable<Environment>();
}

Quality& GetQuality() {
    return Resettable<Quality>();
}

Vector2Int ScreenSize() {
    return screenSize;
}

void SetScreenSize(Vector2Int size) {
    screenSize = {std::max(size.x, 1), std::max(size.y, 1)};
}

}  // namespace qv::render
