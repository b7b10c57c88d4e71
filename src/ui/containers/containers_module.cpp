#include "ui/containers/containers_module.h"

#include "ui/containers/game_ui.h"
#include "ui/containers/ui_panel.h"

namespace qv {

void RegisterUiClasses() {
    RegisterEntityClass<QVUiGraphic>();
    RegisterEntityClass<QVBaseUi>();
    RegisterEntityClass<QVUiPanel>();
    RegisterEntityClass<QVStarterUI>();
    RegisterEntityClass<QVGameUI>();
}

Module ContainersModule() {
    return {.classes = RegisterUiClasses};
}

}  // namespace qv
