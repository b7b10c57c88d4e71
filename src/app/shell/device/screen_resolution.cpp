/*
 * Reports the screen's resolution as text, scales it on phones and switches the window's modes.
 * `SetScreenSmallerImp` records the original size in the application constants, and both it and
 * `ResetScreenSize` compute from that record, never from the current size. The helpers work on the
 * current renderer's surface and do nothing when there is none.
 */
#include "app/shell/device/screen_resolution.h"

#include <cmath>

#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/math/scalar.h"
#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/render/surface.h"
#include "engine/ui/text.h"

namespace qv::ScreenResolutionHelper {
namespace {

/// Only a phone's screen has a resolution of its own to lower; a desktop's window keeps the size the player gave it.
constexpr bool kOnPhone = Util::kPlatformName == "Android" || Util::kPlatformName == "IPhonePlayer";

// The last text that was built and the screen size it belongs to.
struct Cached {
    Vector2Int size;
    std::string text;
};

Cached& Cache() {
    static Cached cached;
    return cached;
}

render::Surface* Window() {
    const render::Renderer* renderer = render::Renderer::Current();
    return renderer ? &renderer->GetSurface() : nullptr;
}

bool IsPortrait(Vector2Int screen) {
    return screen.y > screen.x;
}

/// To the size, keeping full screen as it is, which a surface's resize never changes.
void SetResolution(Vector2Int size) {
    render::Surface* window = Window();
    if (!window) return;
    window->Resize(size);
    // Publishes the size that the window reports after the resize, which may differ from the one
    // requested.
    render::SetScreenSize(window->Size());
}

}  // namespace

std::string GetScreenResolutionStr(ui::Text* label) {
    const Vector2Int screen = render::ScreenSize();
    Cached& cached = Cache();
    // The empty text marks the first call, when the default size proves nothing. On a hit the
    // label is not touched, so a new label passed at an unchanged size must be set by the caller
    // from the returned text.
    if (screen == cached.size && !cached.text.empty()) return cached.text;
    const render::Surface* window = Window();
    cached.size = screen;
    // Without a window the rate and the density are shown as 0.
    cached.text =
        fmt::format(Format, screen.x, screen.y, window ? window->RefreshRate() : 0, window ? window->Dpi() : 0.0f);
    if (label) label->SetText(cached.text);
    return cached.text;
}

// Expects the long side in `origin.x`. With 1920 by 1080 and 0.5 it gives 960 by 540 in landscape
// and 540 by 960 in portrait.
Vector2Int ScaledScreenSize(Vector2Int origin, bool portrait, float multiple) {
    const auto scaled = [multiple](int32_t side) { return RoundToInt(static_cast<float>(side) * multiple); };
    return portrait ? Vector2Int(scaled(origin.y), scaled(origin.x)) : Vector2Int(scaled(origin.x), scaled(origin.y));
}

void SetScreenSmallerImp(float multiple) {
    AppConstants& app = AppConst();
    const Vector2Int screen = render::ScreenSize();
    // A width of 0 means that nothing is recorded yet. Recording once keeps repeated calls from
    // compounding: 0.5 twice still gives half the original, not a quarter. Taking the larger side
    // as the width makes the record independent of how the screen is turned.
    if (app.OriginScreenWidth == 0) {
        app.OriginScreenWidth = std::max(screen.x, screen.y);
        app.OriginScreenHeight = std::min(screen.x, screen.y);
    }
    LogService::Log(
        "ShareTest:目标分辨率初始化:Luvrak.AppConst.OriginScreenWidth - {0} - Luvrak.AppConst.OriginScreenHeight - {1} "
        "- "
        "Luvrak.AppConst.ScreenDirection - {2}",
        app.OriginScreenWidth, app.OriginScreenHeight, app.ScreenDirection);
    // The size has been recorded by now on a desktop as well, so `ResetScreenSize` has something
    // to restore there too.
    if (!kOnPhone) return;
    const bool portrait = IsPortrait(screen);
    const Vector2Int size = ScaledScreenSize({app.OriginScreenWidth, app.OriginScreenHeight}, portrait, multiple);
    LogService::Log("压缩分辨率最终结果：{0}\t{1}\t{2}", size.x, size.y, portrait ? "Portrait" : "LandscapeLeft");
    SetResolution(size);
}

void ResetScreenSize() {
    const AppConstants& app = AppConst();
    if (app.OriginScreenWidth == 0) return;
    // The factor 1 leaves the recorded sides as they are and just turns them to the present
    // orientation.
    SetResolution(
        ScaledScreenSize({app.OriginScreenWidth, app.OriginScreenHeight}, IsPortrait(render::ScreenSize()), 1));
}

void SHOWMAXIMIZED() {
    if (render::Surface* window = Window()) window->Maximize();
}

void SHOWMINMIZED() {
    if (render::Surface* window = Window()) window->Minimize();
}

void SHOWWindowed() {
    if (render::Surface* window = Window()) window->SetFullscreen(false);
}

}  // namespace qv::ScreenResolutionHelper
