#pragma once

#include <optional>
#include <vector>

#include "core/object_model/placed/scene_info.h"
#include "ui/widgets/rect_transform_component.h"

namespace qv {

class QVUiSelectableComponent;

/// The base of everything that the interface draws, on the screen or in the world.
// TODO(ui/containers): the slots for the layouts and masks that children put on it
class QVUiGraphic : public QVSceneInfo {
public:
    static void Describe(ClassSchema& s) { s.Base("UiGraphic", QVUiGraphicIndex); }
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

    /// Whether it takes the pointer events that the widgets below it pass on.
    virtual bool CheckPointerTransmit() const { return false; }
    /// Shown again: widgets with state colours put their normal colour back.
    virtual void OnReVisibleComponentColorNormal() {}
    /// It or a widget above it was hidden.
    virtual void OnHidden() {}
    /// What a widget that the pointer operates shows its states with, which slices its sprites as its own picture is
    /// sliced; null for the others.
    virtual QVUiSelectableComponent* SelectableState() { return nullptr; }
    /// A text or image below it has woken. A widget that names it as one of its parts binds it now, which it could not
    /// do when it woke itself, before the part.
    virtual void OnPartAwake(const QVEntity& /*part*/) {}
    /// Tells every widget above a part that it has woken.
    static void TellWidgetsAbove(const QVEntity& part);

    /// It reports pointer input of the kinds in GuiEvents to the client's scripts (gui_input.h).
    bool ListenGuiEvent = false;
    /// In the order in which they were first asked for; none until the first.
    std::optional<std::vector<int32_t>> GuiEvents;
    /// Reports that kind from now on, for as long as the widget lives.
    void AddGuiListen(int32_t type);
    bool CheckIfEventListening(int32_t type) const;

private:
    bool IsAwake(FrameWorkType tree) const;
    bool HasAncestorOfKind(int16_t classIndex) const;
    void ResetObjParent();
};

}  // namespace qv
