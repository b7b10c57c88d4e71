#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/handle.h"
#include "resources/store/asset_counters.h"
#include "scripting/host/events/event_type.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"

namespace qv {

/// The number under which scripts hear that a scroll rect's content moved; the folder's module declares what it means.
/// Never renumber: scripts rely on it.
inline constexpr auto kScrollRectScrolled = QVEventType{55};

namespace ui {
class ScrollView;
}

/// The settings of a scroll view and its links, by GUID, to the view port, the content and two scrollbars. The links
/// are kept while the linked objects leave the scroll rect's subtree and return; a link of 0 detaches, and a link to
/// an object that does not exist yet takes effect when that object wakes and sets it again.
class QVUiScrollRectComponent : public QVComponent {
public:
    explicit QVUiScrollRectComponent(QVEntity& entity);
    static void Describe(Schema<QVUiScrollRectComponent>& s);

    Property<bool> Horizontal{this, true};
    Property<bool> Vertical{this, true};
    /// Not checked: a number outside the three moves freely.
    Property<ScrollMovement> MovementType{this, ScrollMovement::Elastic};
    /// Seconds.
    Property<float> Elasticity{this, 0.1f};
    Property<bool> Inertia{this, true};
    Property<float> DecelerationRate{this, 0.135f};
    Property<float> ScrollSensitivity{this, 1};
    Property<ScrollbarVisibility> scrollbarVisibility{this, ScrollbarVisibility::AutoHideAndExpandViewport};
    Property<ScrollbarVisibility> VerticalscrollbarVisibility{this, ScrollbarVisibility::AutoHideAndExpandViewport};
    /// Kept, sent and read by scripts; it governs nothing.
    Property<bool> Interactable{this, true};
    /// Stored false; the engine's scroll view is always switched on, since stored maps rely on that.
    Property<bool> Enable{this};
    Property<int32_t> ViewportID{this};
    Property<int32_t> VerticalScrollbarID{this};
    Property<int32_t> HorizontalScrollbarID{this};
    Property<int32_t> ContentID{this};

    /// GUIDs of linked objects that left the subtree, to link again when they return; -1 for none.
    int32_t OldViewportID = -1;
    int32_t OldVerticalScrollbarID = -1;
    int32_t OldHorizontalScrollbarID = -1;
    int32_t OldContentID = -1;

    /// The version of the map that its links follow: the stored one, or else that of the map loaded last.
    int32_t GetVersion() const;
    void SetVersion(int32_t version) { version_ = version; }

    /// 0 to 1, read from the engine while the matching scrollbar is attached, else as the script asked.
    float GetVerticalNormalizedPosition() const;
    float GetHorizontalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    void SetHorizontalNormalizedPosition(float position);

    /// The engine's scroll view, or null.
    ui::ScrollView* Engine() const { return view_.Get(); }

    bool GetHorizontal() const;
    bool GetVertical() const;
    ScrollMovement GetMovementType() const;
    float GetElasticity() const;
    bool GetInertia() const;
    float GetDecelerationRate() const;
    float GetScrollSensitivity() const;
    ScrollbarVisibility GetScrollbarVisibility() const;
    ScrollbarVisibility GetVerticalscrollbarVisibility() const;
    bool GetEnable() const;

    /// Finds or adds the engine's scroll view and applies everything, links included.
    void Awake();
    /// Forgets the engine's listeners.
    void OnRemove();
    /// An object left the subtree: a link to it is set to 0 and remembered.
    void DescendantRemoved(const QVEntity& descendant);
    /// An object entered: a remembered link to it is restored.
    void DescendantAdded(const QVEntity& descendant);

private:
    void CheckComponent();
    void SetAddListener();
    void OnSettings();
    void OnViewport();
    void OnContent();
    void OnVerticalScrollbar();
    void OnHorizontalScrollbar();
    void OnNormalizedPosition(int axis);

    Handle<ui::ScrollView> view_;
    int32_t version_ = 0;
    float verticalPosition_ = 0;
    float horizontalPosition_ = 0;
};

/// A window over a content that the pointer drags and wheels, with optional scrollbars. Its scripts hear every move
/// as event 55 with the normalised position.
class QVUiScrollRect : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiScrollRect", QVUiScrollRectIndex); }
    QVUiImageComponent UiImage{*this};
    QVUiScrollRectComponent UiScrollRect{*this};

    void Awake() override;
    void OnRemove() override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    bool CheckPointerTransmit() const override { return true; }
    /// Its background, before it wakes.
    void PreLoad() override { UiImage.PreLoad(); }
};

}  // namespace qv
