#include "core/object_model/register_classes.h"

#include "core/object_model/hierarchy/editor_delete.h"
#include "core/object_model/hierarchy/script_path.h"
#include "core/object_model/values/color3_value.h"

namespace qv {

void RegisterObjectModelClasses() {
    RegisterEntityClass<QVEditorDelete>(QVEditorDeleteIndex);
    RegisterEntityBase<QVValue>(QVValueIndex);
    RegisterEntityClass<QVColor3Value>(QVColor3ValueIndex);
    LogService::ShowScriptPaths();
}

}  // namespace qv
