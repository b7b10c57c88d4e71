#include "ui/widgets/widgets_module.h"

#include "ui/widgets/button.h"
#include "ui/widgets/image.h"
#include "ui/widgets/script_functions/widget_events.h"

namespace qv {

void RegisterWidgetClasses() {
    RegisterEntityClass<QVUiImage>();
    RegisterEntityClass<QVUiButton>();
}

Module WidgetsModule() {
    return {.classes = RegisterWidgetClasses, .scripts = BindWidgets};
}

}  // namespace qv
