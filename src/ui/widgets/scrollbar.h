#pragma once

#include <functional>

#include "core/scene_format/enums/ui_enums.h"
#include "resources/store/asset_counters.h"
#include "scripting/host/events/event_type.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"
#include "ui/widgets/selectable_component.h"
#include "ui/widgets/widget_parts.h"

namespace qv {

/// The number under which scripts hear that a scrollbar's value changed; the folder's module declares what it means.
/// Never renumber: scripts rely on it.
inline constexpr auto kScrollbarValueChanged = QVEventType{54};

namespace ui {
class Scrollbar;
}

/// A handle on a track: its position, 0 to 1, and its share of the track. Awake on a client it drives the scrollbar
/// control of the widget's node, whose handle is the rect transform of the part that `Handle` names.
class QVUiScrollbarComponent : public QVUiSelectableComponent {
public:
    explicit QVUiScrollbarComponent(QVEntity& entity);
    static void Describe(Schema<QVUiScrollbarComponent>& s);

    /// The handle's position on the track, 0 to 1.
    Property<float> Value{this};
    /// The handle's share of the track, 0 to 1.
    Property<float> Size{this, 0.2f};
    /// Above 1, the value snaps to that many evenly spaced stops.
    Property<int32_t> NumberOfSteps{this};
    Property<DirectionSlider> Direction{this, DirectionSlider::BottomToTop};
    /// The GUID of the handle, which the pointer drags; -1 for none.
    Property<int32_t> Handle{this, -537872687};

    /// Binds the scrollbar control of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    /// The bound control, or null.
    ui::Scrollbar* Bound() const;

private:
    friend class QVUiScrollbar;

    void SetValue(float value);
    void ApplyValue();
    void ApplySize();
    void ApplySteps();
    void ApplyDirection();
    void ApplyHandle();
    /// Sets the control's direction; the stored size is the widget's again, or follows the control's new layout.
    void ShowDirection(bool waking);

    PartReference handlePart_;
};

/// A widget that scrolls: players drag its handle, and each change of its value raises `ValueChanged` (54) with the
/// value in the scripts of its side. A scroll rect can take it as its horizontal or vertical scrollbar.
class QVUiScrollbar : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiScrollbar", QVUiScrollbarIndex); }
    QVUiScrollbarComponent UiScrollbar{*this};
    /// The track.
    QVUiImageComponent UiImage{*this};

    void Awake() override;
    void OnRemove() override;
    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;
    bool CheckPointerTransmit() const override { return true; }
    void PreLoad() override {
        UiImage.PreLoad();
        UiScrollbar.PreLoad();
    }
    void OnReVisibleComponentColorNormal() override { UiScrollbar.ReVisibleSetNormalColor(); }
};

/// What the folders above learn of scrollbars.
struct ScrollbarHooks {
    /// A scrollbar woke and has its control: a scroll rect above that names it binds it again.
    std::function<void(QVUiScrollbar&)> awoke;

    static ScrollbarHooks& Get();
};

}  // namespace qv
