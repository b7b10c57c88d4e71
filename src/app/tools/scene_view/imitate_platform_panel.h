#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace ui {
class RectTransform;
class Text;
}  // namespace ui

/// The imitate-phone panel: the frame of the imitated device, drawn around the scene view, which is the device's
/// screen. Once made it answers the scene view's requests for a phone layout: it works out how large a screen of the
/// requested proportions fits the view area inside its frame, shows the frame and hands the screen's size back.
class ImitatePlatformPanel final : public Behaviour {
public:
    /// The panel's parts, as its template names them.
    struct Parts {
        /// The device's outline, the screen and its bezels.
        ui::RectTransform* frame = nullptr;
        /// The bezels along the outline's four sides.
        ui::RectTransform* top = nullptr;
        ui::RectTransform* bottom = nullptr;
        ui::RectTransform* left = nullptr;
        ui::RectTransform* right = nullptr;
        /// The front camera, on the upper short side of the device as it is held.
        ui::RectTransform* lens = nullptr;
        /// The device's kind and screen, under the frame.
        ui::Text* icon = nullptr;
    };

    /// How a device of one kind is framed.
    struct Look {
        /// The bezel's width as a share of the screen's short side.
        float bezel;
        /// The front camera's width and depth as shares of the short side.
        Vector2 lens;
        std::string_view name;
    };

    /// What the panel shows and hands back for one request.
    struct Layout {
        /// The screen, in interface units.
        Vector2 screen;
        /// The width of a bezel, in interface units.
        float bezel = 0;
        /// Interface units per pixel of the device.
        float scale = 0;
    };

    explicit ImitatePlatformPanel(const Parts& parts) : parts_(parts) {}

    /// The frame of a device kind; phones of unknown kinds look like "P".
    static const Look& LookOf(std::string_view iconKind);
    /// The largest screen of `wide` x `high` pixels, landscape when `isHorizon` and portrait otherwise whichever
    /// side is given first, that fits `area` less `DefaultImitate` once framed.
    static Layout Fit(Vector2 area, float wide, float high, bool isHorizon, const Look& look);

    /// Shows the device's frame around a screen that fits the view area, and tells `act` the screen's size.
    void Show(int platform, bool isHorizon, const std::string& iconKind, float wide, float high,
              const std::function<void(float x, float y, float p)>& act);

private:
    void OnCreate() override;

    Parts parts_;
};

/// Lets templates name the panel.
void RegisterImitatePlatformPanel();

}  // namespace qv
