/*
 * Packs the basic themes into a module whose `scripts` function binds them to the ScriptApi it is
 * given. The constructor comes first: by the time a theme runs, the object class, value objects,
 * script variables and stored effect values have been bound.
 */
#include "scripting/api/script_api_module.h"

#include "scripting/api/objects/property_values.h"
#include "scripting/api/objects/script_variables.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_routine.h"
#include "scripting/api/themes/themes.h"

namespace qv {
namespace {

void BindThemes(ScriptApi& api) {
    BindScriptRun(api);
    BindPropertyBridge(api);
    BindEntityQueries(api);
    BindObjectBasics(api);
    BindScriptRoutines(api);
}

}  // namespace

ScriptApi::ScriptApi(lua::Binder& binder) : binder_(binder) {
    BindObjectClass(binder, members_);
    BindValueObjects(binder);
    BindScriptVariables(binder);
    BindStoredEffectValues(binder);
}

Module ScriptApiModule() {
    return {.scripts = BindThemes};
}

}  // namespace qv
