/*
 * Sizes and places the frame of an imitated device around the scene view. On creation the panel
 * hangs a callback on the scene view's controller, which therefore has to exist first; each
 * request then runs through `Show`, which picks a look by kind, lets `Fit` compute the sizes,
 * applies them to the template's parts and reports the screen back. `LookOf` and `Fit` touch no
 * state of the panel.
 */
#include "app/tools/scene_view/imitate_platform_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/tools/scene_view/runtime_scene_view_ctrl.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

/// Phones with a round front camera in a bezel, phones whose screen runs round a notch, tablets with a wide bezel.
constexpr std::pair<std::string_view, ImitatePlatformPanel::Look> kLooks[] = {
    {"P", {.bezel = 0.07f, .lens = {0.035f, 0.035f}, .name = "Phone"}},
    {"N", {.bezel = 0.025f, .lens = {0.3f, 0.05f}, .name = "Phone with a notch"}},
    {"T", {.bezel = 0.06f, .lens = {0.02f, 0.02f}, .name = "Tablet"}},
};

}  // namespace

// The comparison is exact, so "n" is not "N". Unknown kinds get the first entry, which must
// therefore stay "P". The reference points into a constant table and stays valid.
const ImitatePlatformPanel::Look& ImitatePlatformPanel::LookOf(std::string_view iconKind) {
    const auto* found = std::ranges::find(kLooks, iconKind, &std::pair<std::string_view, Look>::first);
    return found == std::end(kLooks) ? kLooks[0].second : found->second;
}

// Scales the device with its bezels, not the screen alone, so that the whole outline fits. In a
// room of 1000 x 600 a landscape 1920 x 1080 with a 0.07 bezel is 2071.2 x 1231.2 framed; the
// width decides, the scale is about 0.483 and the screen about 927 x 521.
ImitatePlatformPanel::Layout ImitatePlatformPanel::Fit(Vector2 area, float wide, float high, bool isHorizon,
                                                       const Look& look) {
    // Written as a negated comparison so that a NaN is replaced as well.
    const Vector2 room = area - RuntimeSceneViewCtrl::DefaultImitate();
    // A side that is not given, or makes no sense, is the area's own.
    if (!(wide > 0)) wide = area.x;
    if (!(high > 0)) high = area.y;
    const float longSide = std::max(wide, high), shortSide = std::min(wide, high);
    const Vector2 pixels = isHorizon ? Vector2(longSide, shortSide) : Vector2(shortSide, longSide);
    // Taken from the short side, so turning the device does not change the bezel.
    const float bezel = look.bezel * shortSide;
    // An area smaller than the margin makes the room negative; the scale then stops at 0 instead
    // of mirroring the screen.
    const float scale = std::max(0.0f, std::min(room.x / (pixels.x + 2 * bezel), room.y / (pixels.y + 2 * bezel)));
    // A device with no size divides by zero, which can give infinity; the layout is then all
    // zeros.
    if (!std::isfinite(scale)) return {};
    return {.screen = pixels * scale, .bezel = bezel * scale, .scale = scale};
}

void ImitatePlatformPanel::Show(int platform, bool isHorizon, const std::string& iconKind, float wide, float high,
                                const std::function<void(float, float, float)>& act) {
    const RuntimeSceneViewCtrl* control = RuntimeSceneViewCtrl::instance.Get();
    const ui::RectTransform* area = control ? control->m_rect.Get() : nullptr;
    // Without a view area nothing is shown or changed, and `act` is not called.
    if (!area) return;
    const Look& look = LookOf(iconKind);
    const Layout layout = Fit(area->Size(), wide, high, isHorizon, look);
    GetNode().SetActive(true);
    const Vector2 outline = layout.screen + Vector2(2 * layout.bezel, 2 * layout.bezel);
    // A template may leave out parts, so each one is tested before use.
    if (parts_.frame) parts_.frame->SetSizeDelta(outline);
    // The bars run along the whole outline; each is as thick as the bezel.
    for (ui::RectTransform* bar : {parts_.top, parts_.bottom}) {
        if (bar) bar->SetSizeDelta({0, layout.bezel});
    }
    for (ui::RectTransform* bar : {parts_.left, parts_.right}) {
        if (bar) bar->SetSizeDelta({layout.bezel, 0});
    }
    if (parts_.lens) {
        // Upright the camera sits in the top bezel; turned, in the left one, which was the top.
        const float shortSide = std::min(layout.screen.x, layout.screen.y);
        // For a notch of 0.3 by 0.05 and a short side of 500 this is 150 by 25; the turned device
        // swaps them to 25 by 150 below.
        const Vector2 lens = look.lens * shortSide;
        ui::RectTransform* bar = isHorizon ? parts_.left : parts_.top;
        // The bar is changed before the position is set, so that zero is counted within the new
        // bar.
        if (bar) parts_.lens->GetNode().SetParent(&bar->GetNode(), Keep::Local);
        parts_.lens->SetAnchoredPosition(Vector2::Zero());
        parts_.lens->SetSizeDelta(isHorizon ? Vector2(lens.y, lens.x) : lens);
    }
    if (parts_.icon) {
        // Dividing by the scale gives back the device's pixels as `Fit` settled them, with missing
        // sides filled in and the orientation applied; rounding removes the float error. A scale
        // of 0 is shown as 0 × 0.
        const Vector2 pixels = layout.scale > 0 ? layout.screen / layout.scale : Vector2::Zero();
        parts_.icon->SetText(fmt::format("{} {} · {} × {} · {}", look.name, platform, std::lround(pixels.x),
                                         std::lround(pixels.y), iconKind));
    }
    if (act) act(layout.screen.x, layout.screen.y, layout.scale);
}

void ImitatePlatformPanel::OnCreate() {
    // The panel is the scene view's: it answers the phone layouts of the controller that made it.
    RuntimeSceneViewCtrl* control = RuntimeSceneViewCtrl::instance.Get();
    if (!control) return;
    // The callback is kept by the controller and may outlive the panel, so it holds a handle and
    // looks the panel up at each call instead of keeping `this`.
    const Handle<ImitatePlatformPanel> self(this);
    // Assignment replaces the callback set before, so the panel created last is the one that
    // answers.
    control->OnSetWholeImitatePanel = [self](int platform, bool isHorizon, bool, const std::string& iconKind,
                                             float realWidth, float realHigh, auto act) {
        if (ImitatePlatformPanel* panel = self.Get())
            panel->Show(platform, isHorizon, iconKind, realWidth, realHigh, act);
    };
}

// The strings are the field names in the template and must match it; the parts are listed in the
// order of `Parts`, as designated initializers require.
void RegisterImitatePlatformPanel() {
    ui::RegisterPrefabComponent("ImitatePlatformPanel", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<ImitatePlatformPanel>(ImitatePlatformPanel::Parts{
            .frame = fields.RectAt("frame"),
            .top = fields.RectAt("top"),
            .bottom = fields.RectAt("bottom"),
            .left = fields.RectAt("left"),
            .right = fields.RectAt("right"),
            .lens = fields.RectAt("lens"),
            .icon = fields.ComponentAt<ui::Text>("icon"),
        });
    });
}

}  // namespace qv
