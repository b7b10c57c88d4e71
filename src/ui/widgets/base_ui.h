#pragma once

#include <optional>
#include <vector>

#include "core/object_model/placed/scene_info.h"
#include "engine/scene/handle.h"
#include "ui/widgets/rect_transform_component.h"

namespace qv {

namespace ui {
class ContentSizeFitter;
class GridLayoutGroup;
class HorizontalLayoutGroup;
class LayoutElement;
class Mask;
class RectMask2D;
class VerticalLayoutGroup;
}  // namespace ui

/// The base of everything that the interface draws, on the screen or in the world.
///
/// The layout objects below it (masks, layouts, layout elements, size fitters) have no node of their own: they put
/// their engine components on this one's node and keep them here, so that several of a kind share one. A component
/// that was destroyed counts as absent; all are forgotten when it sleeps.
class QVUiGraphic : public QVSceneInfo {
public:
    static void Describe(ClassSchema& s) { s.Base("UiGraphic", QVUiGraphicIndex); }
    void Asleep() override;

    /// Where the layout groups of the layout objects below it go: its own node, unless a world interface lays its
    /// widgets out on a child of its own.
    virtual Node* LayoutTarget() const { return GetGameObject(); }
    /// The node whose children the widgets below it are ordered among by `ZIndex`: its own node, unless a world
    /// interface first gathers its widgets under a child of its own.
    virtual Node* ZOrderTarget() { return GetGameObject(); }

    ui::HorizontalLayoutGroup* GetHorizontalGroup() const { return Kept(horizontal_); }
    ui::VerticalLayoutGroup* GetVerticalGroup() const { return Kept(vertical_); }
    ui::GridLayoutGroup* GetGridGroup() const { return Kept(grid_); }
    /// A row or a column may be added while no grid is live and enabled, and a grid while neither a row nor a column.
    bool CheckAddHorizontalGroup() const;
    bool CheckAddVerticalGroup() const { return CheckAddHorizontalGroup(); }
    bool CheckAddGridGroup() const;
    /// Keeps the group, and destroys the kept grid.
    void AddHorizontalGroup(ui::HorizontalLayoutGroup& group);
    void AddVerticalGroup(ui::VerticalLayoutGroup& group);
    /// Keeps the grid, and destroys the kept row and column.
    void AddGridGroup(ui::GridLayoutGroup& group);

    ui::LayoutElement* GetLayoutsElement() const { return Kept(element_); }
    void AddLayoutsElement(ui::LayoutElement& element);
    ui::Mask* GetUiMask() const { return Kept(mask_); }
    void AddUiMask(ui::Mask& mask);
    ui::RectMask2D* GetRectMask2D() const { return Kept(mask2D_); }
    void AddRectMask2D(ui::RectMask2D& mask);
    ui::ContentSizeFitter* GetSizeFitter() const { return Kept(fitter_); }
    void AddSizeFitter(ui::ContentSizeFitter& fitter);
    /// Destroys the kept fitter; the handle stays, and counts as absent from then on.
    void RemoveSizeFitter();

    /// Stops a layout component at once and destroys it at the end of the frame; until then none of the caches
    /// hands it out again.
    void DestroyLayoutComponent(qv::Component& component);

private:
    template <class T>
    T* Kept(const Handle<T>& handle) const {
        return handle && !IsDoomed(handle.Id()) ? handle.Get() : nullptr;
    }
    bool IsDoomed(HandleId id) const;

    Handle<ui::HorizontalLayoutGroup> horizontal_;
    Handle<ui::VerticalLayoutGroup> vertical_;
    Handle<ui::GridLayoutGroup> grid_;
    Handle<ui::LayoutElement> element_;
    Handle<ui::Mask> mask_;
    Handle<ui::RectMask2D> mask2D_;
    Handle<ui::ContentSizeFitter> fitter_;
    /// Destroyed and waiting for the end of the frame: none of the caches hands them out again.
    std::vector<HandleId> doomed_;
};

/// The base of the widgets. One exists only where somebody can see it: in a player's own interface on a client, in the
/// starter interface while editing, and on a surface or billboard. Awake, its node hangs under the node of the widget
/// above it or, without one, under the screen's root, and its rect transform places it there.
class QVBaseUi : public QVUiGraphic {
public:
    static void Describe(ClassSchema& s) { s.Base("BaseUi", QVBaseUiIndex); }
    QVUiRectTransformComponent UiRectTransform{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;

    /// It lies in a surface or billboard.
    bool IsIncludeSurfaceGui() const;
    /// A widget on the screen, not in a surface or billboard.
    static bool IsNormalUI(const QVEntity* entity);
    /// A plain screen widget or layout object, or a text that speaks, with no surface or billboard above it: what the
    /// game's interface shows and hides.
    static bool IsNormalUIandLayout(const QVEntity* entity);
    /// A widget in a billboard, which turns it to the camera itself, so that its own rotation is not applied.
    static bool IsBillboard(const QVEntity* entity);

    /// Whether it takes the pointer events that the widgets below it pass on.
    virtual bool CheckPointerTransmit() const { return false; }
    /// Shown again: widgets with state colours put their normal colour back.
    virtual void OnReVisibleComponentColorNormal() {}
    /// It or a widget above it was hidden.
    virtual void OnHidden() {}
    /// For a part of a widget that woke after it: sets again the first of the widget's references that names `guid`,
    /// which binds it; false when neither does.
    static bool BindAgain(int32_t guid, Property<int32_t>& first, Property<int32_t>* second = nullptr);

    /// Set at waking for the widgets that the pointer operates: the pointer events that the widgets below pass on
    /// stop at the nearest one above that has it (gui_input.h).
    bool isNeedDone = false;

    /// It reports pointer input of the kinds in GuiEvents to the client's scripts (gui_input.h).
    bool ListenGuiEvent = false;
    /// In the order in which they were first asked for; none until the first.
    std::optional<std::vector<int32_t>> GuiEvents;
    /// Reports that kind from now on, for as long as the widget lives.
    void AddGuiListen(int32_t type);
    bool CheckIfEventListening(int32_t type) const;

    /// Set, lays its node's rectangle and what lies below it out at once. Nothing clears it.
    void SetIsUiRefreshLayout(bool refresh);
    bool getIsUiRefreshLayout() const { return uiRefreshLayout_; }

private:
    bool uiRefreshLayout_ = false;
    bool IsAwake(FrameWorkType tree) const;
    bool HasAncestorOfKind(int16_t classIndex) const;
    void ResetObjParent();
};

}  // namespace qv
