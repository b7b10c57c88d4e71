/*
 * Gathers the registration of the folder's entity classes in one function and hands its address
 * over in a Module, so nothing is registered until that function is called.
 */
#include "core/object_model/object_model_module.h"

#include "core/object_model/hierarchy/editor_delete.h"
#include "core/object_model/hierarchy/script_path.h"
#include "core/object_model/hierarchy/storage_roots.h"
#include "core/object_model/values/bool_value.h"
#include "core/object_model/values/color3_value.h"
#include "core/object_model/values/event_object.h"
#include "core/object_model/values/int_value.h"
#include "core/object_model/values/number_value.h"
#include "core/object_model/values/object_value.h"
#include "core/object_model/values/ray_value.h"
#include "core/object_model/values/string_value.h"
#include "core/object_model/values/vector3_value.h"

namespace qv {

// A class that the folder gains needs a line of its own here; no table picks it up.
void RegisterObjectModelClasses() {
    RegisterEntityClass<QVEditorDelete>();
    RegisterEntityClass<QVValue>();
    RegisterEntityClass<QVBoolValue>();
    RegisterEntityClass<QVColor3Value>();
    RegisterEntityClass<QVIntValue>();
    RegisterEntityClass<QVNumberValue>();
    RegisterEntityClass<QVObjectValue>();
    RegisterEntityClass<QVRayValue>();
    RegisterEntityClass<QVStringValue>();
    RegisterEntityClass<QVVector3Value>();
    RegisterEntityClass<QVEventObject>();
    RegisterEntityClass<QVCommonStorage>();
    RegisterEntityClass<QVServerStorage>();
    LogService::ShowScriptPaths();
}

// Only classes is set. The pointers events, connect and scripts stay null, so a caller has to test
// them before calling.
Module ObjectModelModule() {
    return {.classes = RegisterObjectModelClasses};
}

}  // namespace qv
