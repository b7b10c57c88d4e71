#include "engine/render/settings.h"

#include <algorithm>

namespace qv::render {
namespace {

Vector2Int screenSize{1280, 720};

}  // namespace

Environment& GetEnvironment() {
    static Environment environment;
    return environment;
}

Quality& GetQuality() {
    static Quality quality;
    return quality;
}

Vector2Int ScreenSize() {
    return screenSize;
}

void SetScreenSize(Vector2Int size) {
    screenSize = {std::max(size.x, 1), std::max(size.y, 1)};
}

}  // namespace qv::render
