#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/scene_format/enums/ui_enums.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/tasks/task.h"

namespace qv {

namespace ui {
class RectTransform;
}  // namespace ui

/// A request for the device that the scene view imitates.
struct SceneSizeInfo {
    SceneSizeInfo(float wide, float high, int platform, int fillType, std::string iconKind)
        : Wide(wide), High(high), Platform(platform), FillType(fillType), IconKind(std::move(iconKind)) {}

    /// In interface units; -1 for the view area's own.
    float Wide, High;
    /// 1 and 2 are phones, shown through the imitate-phone panel; 3 a plain view; others change nothing.
    int Platform;
    /// 0 fits a phone view; any other value computes none.
    int FillType;
    /// The device kind for the panel; "S" asks for the plain view on a phone platform too.
    std::string IconKind;
};

/// Sizes and places the scene view inside the editor's view area so that it shows the screen of the chosen device,
/// and refits it whenever the area changes size or moves, or a game asks for another orientation.
class RuntimeSceneViewCtrl : public Behaviour {
public:
    using SetSceneViewPanel =
        std::function<void(float wide, float high, bool isRealy, int platform, std::function<void(float, float)>)>;
    using SetWholeImitatePanel =
        std::function<void(int platform, bool isHorizon, bool isRealy, const std::string&, float realWidth,
                           float realHigh, std::function<void(float x, float y, float p)> act)>;

    /// The controller made last.
    static inline Handle<RuntimeSceneViewCtrl> instance;

    /// Where the imitate-phone panel is found among the built-in templates.
    static constexpr const char* kImitatePanelTemplate = "QvEditor/Prefabs/RIVovoza/ImitatePanel";

    /// The scene view, and the view area that holds it.
    Handle<ui::RectTransform> m_sceneView, m_rect;
    /// The masks around the scene view: the first two beside it, the other two above and below it.
    Handle<ui::RectTransform> image1, image2, image3, image4;
    /// What the horizontal and the vertical fit take off the size they work out, and where they put the view.
    Vector2 hCurtail, vCurtail, hOffset, vOffset;
    /// The imitate-phone panel's hooks, where its owner attaches them.
    SetSceneViewPanel OnSetSceneViewPanel;
    SetWholeImitatePanel OnSetWholeImitatePanel;

    void UpdateScreenSchema(ScreenOrientationType type);
    void SetViewByPlatform(float wide, float high, int plateform, int fillType, ScreenOrientationType type,
                           const std::string& iconKind);
    void SetView(float wide, float high, ScreenOrientationType type);
    void SetPhoneView(float wide, float high, ScreenOrientationType type, int fillType, int platform,
                      const std::string& iconKind);
    void CalculateMobileViewByHorizontal(float wide, float high, int platform, const std::string& iconKind);
    void CalculateMobileViewByVertical(float wide, float high, int platform, const std::string& iconKind);
    /// Fit the view to the ratio wide : high, across the whole width or the whole height.
    void CalculateSceneViewByHorizontal(float wide, float high);
    void CalculateSceneViewByVertical(float wide, float high);
    void CalculateSceneViewByRealy(float wide, float high, int platform);
    /// Widens the masks beside the scene view to cover the area, or folds them away.
    void SetViewMask(bool isSet);
    /// Puts the scene view at the horizontal offset once the frame's layout has run; `p` is not used.
    Task ResetSceneViewPos(float p);
    /// Puts each mask back against the scene view.
    void WaitForCamera();
    /// Makes the imitate-phone panel once, hidden, on top of the scene view.
    void LoadImitatePlatformPanel();
    void SetOffsetImitate(int, const std::string&, bool) {}
    /// The imitate-phone panel; null before it has been made or when its template is missing.
    Node* GetImitatePanel() const { return imitatePlatformPanel.Get(); }
    /// The room, in interface units, that the panel leaves around a device's frame: across and up.
    static Vector2 DefaultImitate() { return {160, 60}; }

    const std::optional<SceneSizeInfo>& SceneInfo() const { return sceneInfo_; }
    ScreenOrientationType ScreenType() const { return m_screenType; }
    /// Whether the view area changed in this frame.
    bool SceneViewIsChange() const { return m_SceneViewIsChange; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    /// The fits hand over to each other at most once: float rounding or a zero side could make them do it forever.
    void FitHorizontal(float wide, float high, bool handedOver);
    void FitVertical(float wide, float high, bool handedOver);
    void MobileView(float wide, float high, int platform, const std::string& iconKind, bool horizon);
    void SizeTo(Vector2 size);
    void PlaceAt(Vector2 position);
    Vector2 AreaSize() const;
    void Remember();

    Vector3 m_rectPosition;
    float m_rectWidth = 0, m_rectHeight = 0;
    float m_wide = 0, m_high = 0;
    ScreenOrientationType m_screenType = ScreenOrientationType::HorizontalScreen;
    std::optional<SceneSizeInfo> sceneInfo_;
    bool isStart = false;
    bool m_SceneViewIsChange = false;
    Handle<Node> imitatePlatformPanel;
};

namespace CoreFunction {
/// The editor's scene view, or null outside the editor.
ui::RectTransform* GetSceneViewRectTransform();
}  // namespace CoreFunction

}  // namespace qv
