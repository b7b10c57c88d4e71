#pragma once

#include "core/object_model/component.h"
#include "engine/scene/handle.h"
#include "ui/containers/base_ui_layout.h"

namespace qv {

namespace ui {
class LayoutElement;
}

/// The sizes that the parent widget asks of the layout that places it. -1 leaves a size unset.
class QVUiLayoutsElementComponent : public QVComponent {
public:
    explicit QVUiLayoutsElementComponent(QVEntity& entity);
    static void Describe(Schema<QVUiLayoutsElementComponent>& s);

    Property<bool> IgnoreLayout{this};
    Property<float> MinWidth{this, -1};
    Property<float> MinHeight{this, -1};
    Property<float> PreferredWidth{this, -1};
    Property<float> PreferredHeight{this, -1};
    Property<float> FlexibleWidth{this, -1};
    Property<float> FlexibleHeight{this, -1};
    Property<int32_t> LayoutPriority{this, 1};
    /// Switches the shared engine element itself. Kept in memory only: never saved, sent or cloned.
    Property<bool> LayoutEnable{this, true};

    bool GetIgnoreLayout() const;
    float GetMinWidth() const;
    float GetMinHeight() const;
    float GetPreferredWidth() const;
    float GetPreferredHeight() const;
    float GetFlexibleWidth() const;
    float GetFlexibleHeight() const;
    int32_t GetLayoutPriority() const;
    bool GetLayoutEnable() const;

    /// Finds the parent's engine element or adds one, applies everything and lays the grandparent out at once.
    void Awake();
    /// Disables the engine element on `parent`, where it stays, and lays the current grandparent out.
    void OnRemove(QVEntity& parent);

private:
    ui::LayoutElement* Linked() const { return element_.Get(); }
    void AddOrEnableComponent();
    void OnAddUiRefreshLayout();
    // One apply step for each setting: two elements under one parent share its engine element, and a change to one
    // of them leaves what the other set.
    void OnIgnoreLayout();
    void OnMinWidth();
    void OnMinHeight();
    void OnPreferredWidth();
    void OnPreferredHeight();
    void OnFlexibleWidth();
    void OnFlexibleHeight();
    void OnLayoutPriority();
    void OnLayoutEnable();

    Handle<ui::LayoutElement> element_;
};

/// Gives its parent widget its own sizes in the layout around it.
class QVUiLayoutsElement : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiLayoutsElement", QVUiLayoutsElementIndex); }
    QVUiLayoutsElementComponent UiLayoutsElement{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;
};

}  // namespace qv
