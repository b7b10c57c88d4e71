/*
 * Registers the two widget bases and then three concrete interface classes, each under its own
 * index.
 */
#include "ui/containers/register_classes.h"

#include "ui/containers/game_ui.h"
#include "ui/containers/ui_panel.h"

namespace qv {

void RegisterUiClasses() {
    RegisterEntityBase<QVUiGraphic>(QVUiGraphicIndex);
    RegisterEntityBase<QVBaseUi>(QVBaseUiIndex);
    RegisterEntityClass<QVUiPanel>(QVUiPanelIndex);
    RegisterEntityClass<QVStarterUI>(QVStarterUIIndex);
    RegisterEntityClass<QVGameUI>(QVGameUIIndex);
}

}  // namespace qv
