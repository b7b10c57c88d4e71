#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/handle.h"
#include "ui/containers/base_ui_layout.h"

namespace qv {

namespace ui {
class LineLayoutGroup;
}

/// The settings of a row or a column of the parent widget's children. While linked to the parent's engine group the
/// getters read the group, which two layouts of one kind under one parent share.
class QVUiLineLayoutsComponent : public QVComponent {
public:
    Property<int32_t> Left{this};
    Property<int32_t> Right{this};
    Property<int32_t> Top{this};
    Property<int32_t> Bottom{this};
    /// Between neighbouring children, in pixels.
    Property<float> Spacing{this};
    /// Not checked: a number outside the nine is passed on as it is.
    Property<BoxAlignment> ChildAlignment{this};
    Property<bool> ChildControlWidth{this};
    Property<bool> ChildControlHeight{this};
    Property<bool> ChildForceExpandWidth{this, true};
    Property<bool> ChildForceExpandHeight{this, true};

    int32_t GetLeft() const;
    int32_t GetRight() const;
    int32_t GetTop() const;
    int32_t GetBottom() const;
    float GetSpacing() const;
    BoxAlignment GetChildAlignment() const;
    bool GetChildControlWidth() const;
    bool GetChildControlHeight() const;
    bool GetChildForceExpandWidth() const;
    bool GetChildForceExpandHeight() const;

    /// Finds the parent's group of this kind, or adds one unless the parent's grid is live; then applies everything
    /// and lays the parent out at once.
    void Awake();
    /// Disables the linked group; it stays on the parent.
    void OnRemove();
    /// Destroys the group of this kind on a former parent, whose widgets keep what it made of them.
    void OnRemoveFrom(QVEntity& former);

protected:
    QVUiLineLayoutsComponent(QVEntity& entity, const ComponentSchema& schema, bool vertical);
    template <class Self, class Old>
    static void DescribeLine(Schema<Self>& s);

private:
    ui::LineLayoutGroup* Linked() const { return group_.Get(); }
    void CheckComponent();
    void OnPadding();
    void OnSpacing();
    void OnChildAlignment();
    // Each switch is applied alone: a row and a column may share one parent's group, and so may two rows.
    void OnChildControlWidth();
    void OnChildControlHeight();
    void OnChildForceExpandWidth();
    void OnChildForceExpandHeight();

    bool vertical_;
    Handle<ui::LineLayoutGroup> group_;
};

class QVUiHorLayoutsComponent final : public QVUiLineLayoutsComponent {
public:
    explicit QVUiHorLayoutsComponent(QVEntity& entity);
    static void Describe(Schema<QVUiHorLayoutsComponent>& s);
};

class QVUiVerLayoutsComponent final : public QVUiLineLayoutsComponent {
public:
    explicit QVUiVerLayoutsComponent(QVEntity& entity);
    static void Describe(Schema<QVUiVerLayoutsComponent>& s);
};

/// Lays its parent widget's children out side by side.
class QVUiHorLayouts : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiHorLayouts", QVUiHorLayoutsIndex); }
    QVUiHorLayoutsComponent UiHorLayouts{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override { UiHorLayouts.OnRemove(); }
};

/// Lays its parent widget's children out one below the other.
class QVUiVerLayouts : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiVerLayouts", QVUiVerLayoutsIndex); }
    QVUiVerLayoutsComponent UiVerLayouts{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override { UiVerLayouts.OnRemove(); }
};

/// Tells the script that adds a layout that its parent's grid refuses it, or the other way round.
void ReportLayoutConflict(const QVEntity& layout);

}  // namespace qv
