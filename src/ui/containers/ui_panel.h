#pragma once

#include "core/object_model/components/official_tag_component.h"
#include "resources/store/asset_counters.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"

namespace qv {

/// A rectangle with a background, which holds other widgets.
class QVUiPanel : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiPanel", QVUiPanelIndex); }
    QVUiImageComponent UiImage{*this};
    QVOfficialTagComponent OfficialTag{*this};

    void OnConstructed() override;
    void Awake() override {
        QVBaseUi::Awake();
        UiImage.Awake();
    }
    /// Its background picture, before it wakes.
    void PreLoad() override { UiImage.PreLoad(); }
};

}  // namespace qv
