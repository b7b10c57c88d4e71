#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/handle.h"
#include "ui/containers/base_ui_layout.h"

namespace qv {

namespace ui {
class ContentSizeFitter;
}

/// How the parent widget sizes itself to its content along each axis. Every write is marked and applied, also an
/// unchanged one; a mode outside the three leaves the axis alone.
class QVUiContentComponent : public QVComponent {
public:
    explicit QVUiContentComponent(QVEntity& entity);
    static void Describe(Schema<QVUiContentComponent>& s);

    Property<ContentFitMode> HorizontalFit{this};
    Property<ContentFitMode> VerticalFit{this};

    /// The fitter's modes while one is held, else the stored ones.
    ContentFitMode GetHorizontalFit() const;
    ContentFitMode GetVerticalFit() const;

    /// Finds the parent's fitter or adds one, and applies both modes.
    void Awake();
    /// Destroys the parent's fitter.
    void OnRemove(QVEntity& parent);

private:
    ui::ContentSizeFitter* Linked() const { return fitter_.Get(); }
    void AddOrEnableComponent();
    void OnHorizontalFit(bool rebuild);
    void OnVerticalFit(bool rebuild);
    void Rebuild() const;

    Handle<ui::ContentSizeFitter> fitter_;
};

/// Makes its parent widget as large as its content asks.
class QVUiContent : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiContent", QVUiContentIndex); }
    QVUiContentComponent UiContent{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;
};

}  // namespace qv
