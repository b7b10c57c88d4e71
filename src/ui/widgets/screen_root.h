#pragma once

#include <cstdint>

#include "engine/scene/behaviour.h"

namespace qv {

class Node;

namespace ui {
class Canvas;
}

/// The screen's interface is laid out for a landscape screen 720 units high, which a 1280 by 720 screen shows a
/// pixel each: others scale it by their height, so that what fits 1280 by 720 fits every landscape screen that is
/// at least as wide for its height, and grows with the screen.
/// What a screen's interface keeps on a screen smaller than 960 by 540.
enum class SmallScreen {
    KeepTextsReadable,  ///< Shrinks no further than `kSmallestInterfaceScale`: a game's panels, which fit that.
    FitWholeScreens,    ///< Goes on shrinking: the login, the lobby and the dressing room fill all 720 units.
};
void ScaleAsScreenInterface(ui::Canvas& canvas, SmallScreen small = SmallScreen::KeepTextsReadable);
/// Pixels per unit of the screen's interface at its smallest: that of a 960 by 540 screen.
inline constexpr float kSmallestInterfaceScale = 0.75f;

/// Keeps its node a rectangle of the screen's pixels under a canvas that scales, so that the map's widgets below it
/// keep the pixels that they were laid out in while the application's panels beside it scale.
class ScreenPixels final : public Behaviour {
public:
    /// Fits the node to the screen now, as it does before each layout.
    void Fit();

private:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
};

/// The node "GameUIRoot" of a world, which the widgets without a widget above them hang under: a rectangle that fills
/// "UIRoot", the screen canvas at the root of the world's scene. Both are made on first use, and made again once
/// "GameUIRoot" was destroyed.
Node& UiScreenRoot(int32_t owner);

}  // namespace qv
