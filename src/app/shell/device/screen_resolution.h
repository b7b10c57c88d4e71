#pragma once

#include <string>
#include <string_view>

#include "engine/math/vector2.h"

namespace qv {

namespace ui {
class Text;
}  // namespace ui

/// The screen's resolution: shown as a text, lowered on weak phones and restored, and the desktop window's modes.
namespace ScreenResolutionHelper {

inline constexpr std::string_view Format = "{0}x{1} @{2}Hz [{3}dpi]";
/// The commands that a desktop's window takes to show itself.
inline constexpr int SW_SHOWRESTORE = 1, SW_SHOWMINMIZED = 2, SW_SHOWMAXIMIZED = 3;

/// "1920x1080 @60Hz [96dpi]" of the screen now. The label, when given, is set only when the size has changed since
/// the last call.
std::string GetScreenResolutionStr(ui::Text* label);

/// Records the screen's long and short side the first time. On phones the resolution then becomes that size times
/// `multiple`, turned as the screen is; elsewhere it only logs.
void SetScreenSmallerImp(float multiple);
/// The recorded size, turned as the screen is now, keeping full screen. Nothing before a size has been recorded.
void ResetScreenSize();

/// The recorded sides times `multiple`, rounded: the short side across in portrait, the long side otherwise.
Vector2Int ScaledScreenSize(Vector2Int origin, bool portrait, float multiple);

/// The desktop window: maximised, minimised, or out of full screen.
void SHOWMAXIMIZED();
void SHOWMINMIZED();
void SHOWWindowed();

}  // namespace ScreenResolutionHelper
}  // namespace qv
