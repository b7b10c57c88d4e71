#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace qv {

/// Screenshots for sharing a map, with a QR code of the map's share address cut into them. Main thread only.
namespace ShareScreenShotService {

/// The side of the QR code, in pixels.
inline constexpr int kQrSide = 256;

/// `AppConst().shareUrl` with the current game, the user's code, the device's name without blanks and the
/// advertising id as its query; each value is encoded, so that none can add a parameter.
std::string GetShareUrl();
/// The QR code of the text, or of the share address when the text is empty.
render::Image GenerateQR(const std::string& text = {}, int side = kQrSide);
/// The picture with the QR code of the share address in its bottom right corner, a margin of a twentieth of its
/// height away from it. A picture too small for the code keeps it at the largest size that fits.
render::Image CutInQRCode(render::Image screenshot);
/// Draws the present frame, with the QR code cut into it when `cutInQr`, and writes it as a PNG file to the
/// screenshot folder; the file, or nothing when there is no screen to take or the file cannot be written. The dance
/// panel is the player's control, not part of the picture: it is hidden for the shot and then shows as it did only
/// while the map lets players dance.
std::optional<std::filesystem::path> TakeShareScreenShot(bool cutInQr = true);
/// Takes the screenshot for sharing and hands `onEnd` its file, or nothing when no picture could be taken.
void OnScreenShoot(const std::function<void(const std::optional<std::filesystem::path>&)>& onEnd, bool cutInQr = true);
/// Takes the screenshot for sharing with the QR code cut in and opens the application's sharing panel with it;
/// nothing opens when no picture could be taken.
void ScreenShotByPanel();

}  // namespace ShareScreenShotService
}  // namespace qv
