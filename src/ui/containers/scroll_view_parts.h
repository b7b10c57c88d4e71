#pragma once

#include "resources/store/asset_counters.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"

namespace qv {

/// The window of a scroll rect through which its content shows. Awake, it offers itself to the scroll rect above it.
class QVUiScrollRectViewPort : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiScrollRectViewPort", QVUiScrollRectViewPortIndex); }
    QVUiImageComponent UiImage{*this};

    void Awake() override;
    /// Its picture, before it wakes.
    void PreLoad() override { UiImage.PreLoad(); }
};

/// What a scroll rect moves behind its view port. Awake, it offers itself to the scroll rect above it.
class QVUiScrollRectContent : public QVBaseUi {
public:
    static void Describe(ClassSchema& s) { s.Class("UiScrollRectContent", QVUiScrollRectContentIndex); }

    void Awake() override;
};

class QVUiScrollbar;

/// A scrollbar that woke links itself to the scroll rect above it, as the view port and content do.
void LinkScrollbarToScrollRect(QVUiScrollbar& scrollbar);

}  // namespace qv
