/*
 * Fits the scene view into the view area for a requested device, and repeats the fit when the area
 * or the orientation changes. SetViewByPlatform stores the request and routes it: plain views are
 * computed here by the horizontal and vertical fits, while phone views go to the panel's hook,
 * which reports a size through a callback. Update compares the area with the copy kept by Remember
 * and replays the stored request when they differ. It does so only once isStart has been set by a
 * first plain or phone view.
 */
#include "app/tools/scene_view/runtime_scene_view_ctrl.h"

#include <limits>

#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

constexpr int kPhoneA = 1, kPhoneB = 2, kPlain = 3;
constexpr const char* kPlainIcon = "S";
/// Wide enough to cover any view area beside the scene view.
constexpr float kMaskExtent = 8000;

// A height of zero counts as a square, which avoids the division.
float RatioOf(float wide, float high) {
    return high == 0 ? 1 : wide / high;
}

}  // namespace

void RuntimeSceneViewCtrl::OnCreate() {
    instance = *this;
    WaitForCamera();
}

void RuntimeSceneViewCtrl::Start() {
    LoadImitatePlatformPanel();
}

void RuntimeSceneViewCtrl::LoadImitatePlatformPanel() {
    if (imitatePlatformPanel.Get()) return;
    Node* panel = ui::LoadUiPrefab(kImitatePanelTemplate);
    if (!panel) return;
    imitatePlatformPanel = *panel;
    panel->SetActive(false);
    // Keep::Local goes with the explicit position and scale below; without a scene view the panel
    // is still made, but gets no parent here.
    if (ui::RectTransform* view = m_sceneView.Get()) panel->SetParent(&view->GetNode(), Keep::Local);
    if (auto* rect = panel->GetComponent<ui::RectTransform>())
        rect->SetLocalPosition(Vector3::Zero());
    else
        panel->SetLocalPosition(Vector3::Zero());
    panel->SetLocalScale(Vector3::One());
    // Drawn over everything else of the scene view.
    panel->SetSiblingIndex(std::numeric_limits<int>::max());
}

void RuntimeSceneViewCtrl::WaitForCamera() {
    for (const Handle<ui::RectTransform>& mask : {image1, image2, image3, image4}) {
        if (ui::RectTransform* image = mask.Get()) image->SetAnchoredPosition(Vector2::Zero());
    }
}

// Only the width is switched, between 8000 and 0; the height stays at 8000 either way.
void RuntimeSceneViewCtrl::SetViewMask(bool isSet) {
    const Vector2 size{isSet ? kMaskExtent : 0, kMaskExtent};
    for (const Handle<ui::RectTransform>& mask : {image1, image2}) {
        if (ui::RectTransform* image = mask.Get()) image->SetSizeDelta(size);
    }
}

Task RuntimeSceneViewCtrl::ResetSceneViewPos(float) {
    co_await EndOfFrame();
    PlaceAt(hOffset);
}

void RuntimeSceneViewCtrl::OnEnable() {
    if (const ui::RectTransform* area = m_rect.Get()) {
        const Rect rect = area->GetRect();
        LogService::Log("({0}, {1}, {2}, {3})", rect.x, rect.y, rect.width, rect.height);
    }
    // Takes the present area as the baseline, so Update reacts to changes from here on.
    Remember();
}

Vector2 RuntimeSceneViewCtrl::AreaSize() const {
    const ui::RectTransform* area = m_rect.Get();
    return area ? area->Size() : Vector2::Zero();
}

void RuntimeSceneViewCtrl::Remember() {
    const ui::RectTransform* area = m_rect.Get();
    if (!area) return;
    m_rectHeight = area->Size().y;
    m_rectWidth = area->Size().x;
    m_rectPosition = area->Position();
}

// AreaSize answers zero when m_rect is missing, so the check for m_rect here keeps a fit worked
// out from that zero from reaching the view.
void RuntimeSceneViewCtrl::SizeTo(Vector2 size) {
    if (ui::RectTransform* view = m_sceneView.Get(); view && m_rect.Get()) view->SetSizeDelta(size);
}

void RuntimeSceneViewCtrl::PlaceAt(Vector2 position) {
    if (ui::RectTransform* view = m_sceneView.Get(); view && m_rect.Get())
        view->SetLocalPosition({position.x, position.y, 0});
}

void RuntimeSceneViewCtrl::CalculateSceneViewByHorizontal(float wide, float high) {
    FitHorizontal(wide, high, false);
}

void RuntimeSceneViewCtrl::CalculateSceneViewByVertical(float wide, float high) {
    FitVertical(wide, high, false);
}

// Takes the full width and derives the height. In an area of 1000 by 500, a 4:3 request needs a
// height of 750, which is too much, so FitVertical gets 1000 by 750, the same ratio, and arrives
// at about 667 by 500. The curtail comes off after the fit, so the final shape can differ slightly
// from the ratio.
void RuntimeSceneViewCtrl::FitHorizontal(float wide, float high, bool handedOver) {
    const Vector2 area = AreaSize();
    const float needH = area.x / RatioOf(wide, high);
    if (needH > area.y && !handedOver) return FitVertical(area.x, needH, true);
    SizeTo({area.x - hCurtail.x, needH - hCurtail.y});
    PlaceAt(hOffset);
}

// The mirror case: 9:16 in an area of 400 by 800 needs a width of 450, so FitHorizontal takes over
// with 450 by 800 and arrives at 400 by about 711.
void RuntimeSceneViewCtrl::FitVertical(float wide, float high, bool handedOver) {
    const Vector2 area = AreaSize();
    const float needW = RatioOf(wide, high) * area.y;
    if (needW > area.x && !handedOver) return FitHorizontal(needW, area.y, true);
    SizeTo({needW - vCurtail.x, area.y - vCurtail.y});
    PlaceAt(vOffset);
}

// Uses the size as given, without fitting it to the area, so it may be larger than the area. With
// an hCurtail of (160, 60), 1080 by 1920 becomes 920 by 1860 on any platform but the plain one.
void RuntimeSceneViewCtrl::CalculateSceneViewByRealy(float wide, float high, int platform) {
    SizeTo(platform == kPlain ? Vector2(wide, high) : Vector2(wide - hCurtail.x, high - hCurtail.y));
    PlaceAt(vOffset);
}

void RuntimeSceneViewCtrl::SetViewByPlatform(float wide, float high, int plateform, int fillType,
                                             ScreenOrientationType type, const std::string& iconKind) {
    // Stored as requested, with -1 left unresolved, so that each replay works out -1 against the
    // area of that moment.
    sceneInfo_.emplace(wide, high, plateform, fillType, iconKind);
    WaitForCamera();
    const bool phone = plateform == kPhoneA || plateform == kPhoneB;
    if (phone && iconKind != kPlainIcon) return SetPhoneView(wide, high, type, fillType, plateform, iconKind);
    // Any other platform is remembered but leaves the view's size and the stored orientation
    // alone.
    if (phone || plateform == kPlain) SetView(wide, high, type);
}

void RuntimeSceneViewCtrl::SetView(float wide, float high, ScreenOrientationType type) {
    isStart = true;
    const Vector2 area = AreaSize();
    // Each side is resolved on its own, so a request can fix one and take the other from the area.
    m_wide = wide == -1 ? area.x : wide;
    m_high = high == -1 ? area.y : high;
    m_screenType = type;
    // A request for exactly the area's size fills it, less the horizontal curtail, whatever the
    // orientation; swapping the sides would shrink the view.
    if (m_wide == area.x && m_high == area.y) return CalculateSceneViewByHorizontal(m_wide, m_high);
    switch (type) {
        // A landscape size shown upright takes the portrait ratio.
        case ScreenOrientationType::VerticalScreen: return CalculateSceneViewByVertical(m_high, m_wide);
        // For example, 1920 by 1080 keeps its 16:9 ratio here, while the upright case above passes
        // 1080 by 1920.
        case ScreenOrientationType::HorizontalScreen: return CalculateSceneViewByHorizontal(m_wide, m_high);
    }
}

void RuntimeSceneViewCtrl::SetPhoneView(float wide, float high, ScreenOrientationType type, int fillType, int platform,
                                        const std::string& iconKind) {
    isStart = false;
    const Vector2 area = AreaSize();
    m_wide = wide == -1 ? area.x : wide;
    m_high = high == -1 ? area.y : high;
    m_screenType = type;
    if (fillType == 0) {
        // This hook gets the size as requested, possibly -1, and an empty callback; the
        // calculation below gets the resolved size.
        if (OnSetSceneViewPanel) OnSetSceneViewPanel(wide, high, false, platform, {});
        if ((m_wide == area.x && m_high == area.y) || type == ScreenOrientationType::HorizontalScreen) {
            CalculateMobileViewByHorizontal(m_wide, m_high, platform, iconKind);
        } else if (type == ScreenOrientationType::VerticalScreen) {
            CalculateMobileViewByVertical(m_wide, m_high, platform, iconKind);
        }
    }
    // Set for every fill type, so Update follows the area even when no phone view was computed.
    isStart = true;
}

void RuntimeSceneViewCtrl::CalculateMobileViewByHorizontal(float wide, float high, int platform,
                                                           const std::string& iconKind) {
    MobileView(wide, high, platform, iconKind, true);
}

void RuntimeSceneViewCtrl::CalculateMobileViewByVertical(float wide, float high, int platform,
                                                         const std::string& iconKind) {
    MobileView(wide, high, platform, iconKind, false);
}

void RuntimeSceneViewCtrl::MobileView(float wide, float high, int platform, const std::string& iconKind, bool horizon) {
    if (!OnSetWholeImitatePanel) return;
    // The callback may run after this controller is gone, so it holds a handle and looks the
    // controller up again instead of capturing the pointer.
    const Handle<RuntimeSceneViewCtrl> self(this);
    OnSetWholeImitatePanel(platform, horizon, false, iconKind, wide, high, [self](float x, float y, float p) {
        RuntimeSceneViewCtrl* controller = self.Get();
        if (!controller) return;
        controller->SizeTo({x, y});
        // Both orientations end at the horizontal offset, once the frame's layout has run.
        controller->Tasks().Start(controller->ResetSceneViewPos(p));
    });
}

void RuntimeSceneViewCtrl::UpdateScreenSchema(ScreenOrientationType type) {
    if (type == m_screenType) return;
    // Set here as well as in the views, because a platform that shows nothing would never record
    // it, and the same change would be handled again on the next call.
    m_screenType = type;
    if (sceneInfo_) {
        // A copy is needed: SetViewByPlatform takes the icon kind by reference and replaces
        // sceneInfo_ first, which would destroy a string passed straight from it.
        const SceneSizeInfo info = *sceneInfo_;
        return SetViewByPlatform(info.Wide, info.High, info.Platform, info.FillType, type, info.IconKind);
    }
    SetViewByPlatform(-1, -1, kPlain, 0, type, kPlainIcon);
}

void RuntimeSceneViewCtrl::Update() {
    const ui::RectTransform* area = m_rect.Get();
    if (!area || !isStart) return;
    const Vector2 size = area->Size();
    const Vector3 position = area->Position();
    // Exact comparison works because the values are compared with plain copies of earlier
    // readings, not with computed results.
    if (size.y == m_rectHeight && size.x == m_rectWidth && position == m_rectPosition) {
        m_SceneViewIsChange = false;
        return;
    }
    // A request that followed the area keeps following it.
    if (m_wide == m_rectWidth) m_wide = size.x;
    if (m_high == m_rectHeight) m_high = size.y;
    // Without this the next frame would see the same difference and refit again.
    Remember();
    if (sceneInfo_) {
        const SceneSizeInfo info = *sceneInfo_;
        SetViewByPlatform(info.Wide, info.High, info.Platform, info.FillType, m_screenType, info.IconKind);
    } else {
        // With no request yet, the plain view of the whole area is asked for, and that becomes the
        // stored request.
        SetViewByPlatform(-1, -1, kPlain, 0, m_screenType, kPlainIcon);
    }
    // Stays set until a later Update finds the area unchanged.
    m_SceneViewIsChange = true;
}

// Null as well when the controller exists but has no scene view attached.
ui::RectTransform* CoreFunction::GetSceneViewRectTransform() {
    return RuntimeSceneViewCtrl::instance ? RuntimeSceneViewCtrl::instance->m_sceneView.Get() : nullptr;
}

}  // namespace qv
