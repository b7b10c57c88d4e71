/*
 * Registers the object model's own entity classes, each under its index constant, and then turns
 * to the script log. The editor-delete class, the value classes, the event object and the two
 * storage roots are entered here one by one, so a class added to this folder needs its own include
 * and call.
 */
#include "core/object_model/register_classes.h"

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

void RegisterObjectModelClasses() {
    RegisterEntityClass<QVEditorDelete>(QVEditorDeleteIndex);
    // QVValue is entered through the base call, unlike the concrete value classes after it.
    RegisterEntityBase<QVValue>(QVValueIndex);
    RegisterEntityClass<QVBoolValue>(QVBoolValueIndex);
    RegisterEntityClass<QVColor3Value>(QVColor3ValueIndex);
    RegisterEntityClass<QVIntValue>(QVIntValueIndex);
    RegisterEntityClass<QVNumberValue>(QVNumberValueIndex);
    RegisterEntityClass<QVObjectValue>(QVObjectValueIndex);
    RegisterEntityClass<QVRayValue>(QVRayValueIndex);
    RegisterEntityClass<QVStringValue>(QVStringValueIndex);
    RegisterEntityClass<QVVector3Value>(QVVector3ValueIndex);
    RegisterEntityClass<QVEventObject>(QVEventObjectIndex);
    RegisterEntityClass<QVCommonStorage>(QVCommonStorageIndex);
    RegisterEntityClass<QVServerStorage>(QVServerStorageIndex);
    // Enters no class: it is the step that lets script log output name entities.
    LogService::ShowScriptPaths();
}

}  // namespace qv
