#pragma once

#include "core/object_model/components/official_tag_component.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"

namespace qv {

/// A rectangle with a background, which holds other widgets.
class QVUiPanel : public QVBaseUi {
public:
    static void Describe(ClassSchema& s) { s.Class("UiPanel", QVUiPanelIndex); }
    QVUiImageComponent UiImage{*this};
    QVOfficialTagComponent OfficialTag{*this};

    void OnConstructed() override;
    void Awake() override {
        QVBaseUi::Awake();
        UiImage.Awake();
    }
};

}  // namespace qv
