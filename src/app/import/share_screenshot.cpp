/*
 * Takes a picture of the screen for sharing, cuts a QR code of the share address into it and
 * writes it as a PNG. ScreenShotByPanel goes through OnScreenShoot to TakeShareScreenShot, which
 * runs the captureScreen hook while the dance panel is hidden, then calls CutInQRCode and writes
 * the file. A missing screen or a failed write is logged and travels back as an empty optional, so
 * the sharing panel stays closed. An unset capture hook counts as a missing screen.
 */
#include "app/import/share_screenshot.h"

#include <chrono>

#include "app/import/resource_startup.h"
#include "characters/dances/dance_animation_service.h"
#include "core/helpers/files/path_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_hooks.h"
#include "net/web/www_param.h"
#include "resources/import/qr_code.h"
#include "ui/widgets/base_ui.h"
#include "world/settings/game_setting.h"

namespace qv::ShareScreenShotService {

namespace {

/// Runs `shoot` with the dance panel hidden; the panel then shows as it did only while the map lets players dance.
void WithoutDancePanel(const std::function<void()>& shoot) {
    const Handle<QVEntity> root = QVDanceAnimationService::sharedInstance().uiDanceAnimationRoot;
    auto* panel = root ? root->As<QVBaseUi>() : nullptr;
    const bool shown = panel && panel->UiRectTransform.IsVisible();
    if (panel) panel->UiRectTransform.IsVisible.Set(false);
    shoot();
    // The shot may have ended the game and the panel with it.
    panel = root ? root->As<QVBaseUi>() : nullptr;
    const QVGameSetting* setting = panel ? QVGameSetting::Of(panel->owner) : nullptr;
    // A panel that was hidden before the shot stays hidden, since `shown` is then false.
    if (setting && setting->DanceAnimationSetting.IsDanceOpen()) panel->UiRectTransform.IsVisible.Set(shown);
}

}  // namespace

std::string GetShareUrl() {
    const RecordPointToServer& points = RecordPointToServer::Instance();
    // A copy, so that removing the blanks leaves the shared deviceName as it is.
    std::string device = points.deviceName;
    std::erase(device, ' ');
    const WWWParam query{{"mapid", std::to_string(WebHooks::Get().currentGame().gameId)},
                         {"usercode", points.selfUsercode},
                         {"deviceName", device},
                         {"adid", AppConst().adId}};
    return AppConst().shareUrl + query.QueryText();
}

render::Image GenerateQR(const std::string& text, int side) {
    return MakeQrImage(text.empty() ? GetShareUrl() : text, side);
}

render::Image CutInQRCode(render::Image screenshot) {
    const int margin = screenshot.Height() / 20;
    // At 1920 by 1080 the margin is 54 and the side min(256, 1812, 972) = 256, so the code starts
    // at (1610, 770). At 200 by 100 they are 5 and min(256, 190, 90) = 90.
    const int side = std::min({kQrSide, screenshot.Width() - 2 * margin, screenshot.Height() - 2 * margin});
    // A tall, narrow picture can lack the room: 20 by 400 gives a margin of 20 and a side of -20,
    // and it comes back unchanged.
    if (side <= 0) return screenshot;
    const render::Image code = GenerateQR({}, side);
    const int left = screenshot.Width() - margin - side, top = screenshot.Height() - margin - side;
    // The loops rely on the code being at least `side` pixels each way.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) screenshot.At(left + x, top + y) = code.At(x, y);
    return screenshot;
}

std::optional<std::filesystem::path> TakeShareScreenShot(bool cutInQr) {
    const auto& capture = ImportHooks::Get().captureScreen;
    std::optional<render::Image> screen;
    WithoutDancePanel([&] {
        if (capture) screen = capture();
    });
    if (!screen) {
        LogService::LogError("there is no screen to take for sharing");
        return std::nullopt;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::filesystem::path file =
        PathUtils::ScreenShotCachePath() /
        fmt::format("share_{}.png", std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // The screen is moved from here and must not be read afterwards.
    const render::Image picture = cutInQr ? CutInQRCode(std::move(*screen)) : std::move(*screen);
    if (!WriteFileAtomically(file, picture.EncodePng())) {
        LogService::LogError("cannot write {0}", file.string());
        return std::nullopt;
    }
    return file;
}

void OnScreenShoot(const std::function<void(const std::optional<std::filesystem::path>&)>& onEnd, bool cutInQr) {
    const std::optional<std::filesystem::path> picture = TakeShareScreenShot(cutInQr);
    // Runs before OnScreenShoot returns, also after a failure, when `picture` is empty.
    if (onEnd) onEnd(picture);
}

void ScreenShotByPanel() {
    OnScreenShoot(
        [](const std::optional<std::filesystem::path>& picture) {
            const auto& show = ImportHooks::Get().showShareScreenShot;
            if (picture && show) show(*picture);
        },
        true);
}

}  // namespace qv::ShareScreenShotService
