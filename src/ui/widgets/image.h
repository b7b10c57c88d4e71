#pragma once

#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"

namespace qv {

/// A widget that shows a picture.
// TODO(ui/widgets): the frame image, which shows a sheet of pictures one after the other
class QVUiImage : public QVBaseUi {
public:
    static void Describe(ClassSchema& s) { s.Class("UiImage", QVUiImageIndex); }
    QVUiImageComponent UiImage{*this};

    void Awake() override {
        QVBaseUi::Awake();
        UiImage.Awake();
        TellWidgetsAbove(*this);
    }
};

}  // namespace qv
