#pragma once

#include "core/scene_format/enums/ui_enums.h"
#include "resources/store/asset_counters.h"
#include "scripting/host/events/event_type.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/selectable_component.h"
#include "ui/widgets/widget_parts.h"

namespace qv {

/// The number under which scripts hear that a toggle was switched; the folder's module declares what it means. Never
/// renumber: scripts rely on it.
inline constexpr auto kToggleSwitched = QVEventType{57};

namespace ui {
class Toggle;
}

/// An on and off switch. Its background and its check mark are two images, normally its children, that it names by
/// GUID: the state tints act on the background, and the check mark shows while it is on.
class QVUiToggleComponent : public QVUiSelectableComponent {
public:
    explicit QVUiToggleComponent(QVEntity& entity);
    static void Describe(Schema<QVUiToggleComponent>& s);

    Property<bool> IsOn{this, true};
    /// Whether the check mark fades in and out over 0.1 s or comes and goes at once.
    Property<ToggleEffect> ToggleTransition{this, ToggleEffect::Fade};
    /// The GUID of the background, which the state tints act on.
    Property<int32_t> TargetGraphic{this, -149554066};
    /// The GUID of the check mark.
    Property<int32_t> Graphic{this, -1473965784};

    /// The format in which the toggle's parts were found: its own once an older map's parts were found, else the
    /// map's. Never stored.
    int32_t GetVersion() const;
    void SetVersion(int32_t version) { version_ = version; }

    /// Binds the toggle control of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    /// The bound control, or null.
    ui::Toggle* Bound() const;

private:
    friend class QVUiToggle;

    void ApplyIsOn();
    void ApplyToggleTransition();
    void ApplyTargetGraphic();
    void ApplyGraphic();

    int32_t version_ = 0;
    PartReference targetPart_;
    PartReference graphicPart_;
};

/// A widget that is switched on and off. Each change, by the player or by a script, raises `ValueChanged` (57) with
/// the new state in the scripts of its side.
class QVUiToggle : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiToggle", QVUiToggleIndex); }
    QVUiToggleComponent UiToggle{*this};

    void Awake() override;
    void OnRemove() override;
    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;
    bool CheckPointerTransmit() const override { return true; }
    void PreLoad() override { UiToggle.PreLoad(); }
    void OnReVisibleComponentColorNormal() override { UiToggle.ReVisibleSetNormalColor(); }
};

}  // namespace qv
