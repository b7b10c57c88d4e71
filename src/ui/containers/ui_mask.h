#pragma once

#include "core/object_model/component.h"
#include "engine/scene/handle.h"
#include "ui/containers/base_ui_layout.h"

namespace qv {

namespace ui {
class Mask;
}

/// Whether the widget that a mask object clips still shows its own picture.
class QVUiMaskComponent : public QVComponent {
public:
    explicit QVUiMaskComponent(QVEntity& entity);
    static void Describe(Schema<QVUiMaskComponent>& s);

    Property<bool> ShowMaskGraphic{this};

    /// The parent's mask's flag while linked, else the stored one.
    bool GetShowMaskGraphic() const;
    /// Links the parent's engine mask, adding one, and enables it.
    void AddOrEnableComponent();
    void OnShowMaskGraphic();
    /// Disables the linked mask, which stays on `former` for a later mask object there.
    void OnRemove(QVEntity& former);

private:
    Handle<ui::Mask> mask_;
};

/// Makes its parent widget clip what lies below it.
class QVUiMask : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiMask", QVUiMaskIndex); }
    QVUiMaskComponent UiMask{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;
};

}  // namespace qv
