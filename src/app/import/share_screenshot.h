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

/// Runs `shoot` with the dance panel hidden: it is the player's control, not part of the picture. The panel then shows
/// as it did only while the map lets players dance.
void OnScreenShoot(const std::function<void()>& shoot);
/// `AppConst().shareUrl` with the current game, the user's code, the device's name without blanks and the
/// advertising id as its query; each value is encoded, so that none can add a parameter.
std::string GetShareUrl();
/// The QR code of the share address.
render::Image CreateQRCode(int side = kQrSide);
/// The picture with the QR code in its bottom right corner, a margin of a twentieth of its height away from it. A
/// picture too small for the code keeps it at the largest size that fits.
render::Image CutInQRCode(render::Image screenshot);
/// Draws the present frame, cuts the code into it and writes it as a PNG file to the screenshot folder; the file, or
/// nothing when there is no screen to take or the file cannot be written.
std::optional<std::filesystem::path> TakeShareScreenShot();
/// Takes the screenshot for sharing and opens the application's sharing panel with it; nothing opens when no picture
/// could be taken.
void ScreenShotByPanel();

}  // namespace ShareScreenShotService
}  // namespace qv
