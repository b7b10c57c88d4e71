#pragma once

#include "core/object_model/hierarchy/framework_root.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/signal.h"
#include "world/parts/containers/folder.h"

namespace qv {

/// Whether the editor shows the map's interface, and for which way up of the screen it is laid out.
class QVGameUIActivateComponent : public QVComponent {
public:
    explicit QVGameUIActivateComponent(QVEntity& entity);
    static void Describe(Schema<QVGameUIActivateComponent>& s);

    /// Whether the editor shows the interface.
    Property<bool> IsActivate{this, true};
    /// The way up of the screen that the interface is laid out for.
    Property<ScreenOrientationType> ScreenOrientationtype{this};

    /// Stores and applies it; marked for saving and the peers except during live co-editing.
    void SetIsActivate(bool value);

    /// Stores it when it differs; then, whatever it was, re-lays out the panels and tells the editor.
    void SetScreenOrientationtype(ScreenOrientationType value);

    /// The key the editor is told of for any write of the orientation; it is not a stored key.
    static constexpr int kOrientationRefreshKey = 179;

    /// Applies both.
    void Awake();

    /// Every write of an orientation, for the game-settings panel, which lays itself out for it.
    static Signal<>& OrientationWritten();
    /// In Studio, each orientation applied, at waking and at each change: the scene view imitates that screen.
    static Signal<ScreenOrientationType>& OrientationApplied();

private:
    /// While editing, shows or hides the screen's root; shown again, the controls below put their normal look back.
    void OnIsActivate();
    /// In Studio, turns the scene view to the stored orientation.
    void OnScreenOrientationtype();
};

/// The root of the interface that every player gets a copy of.
class QVStarterUI : public FrameworkRoot<FrameWorkType::GameUI> {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterUI", QVStarterUIIndex); }
    QVGameUIActivateComponent GameUIActivate{*this};

    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    void Awake() override;
};

/// One player's copy. On that player's client it starts the local scripts below it.
class QVGameUI : public QVFolder {
public:
    static void Describe(ClassSchema& s) { s.Class("GameUI", QVGameUIIndex); }
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    void Awake() override;
};

}  // namespace qv
