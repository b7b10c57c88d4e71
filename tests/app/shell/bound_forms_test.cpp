#include <gmock/gmock.h>

#include <set>

#include "app/modules/modules.h"
#include "app/shell/shell.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"

namespace qv {
namespace {

/// The parameters of a form, without what it returns.
std::string Parameters(const lua::Overload& form) {
    const std::string signature = form.signature();
    return signature.substr(0, signature.find(" -> "));
}

// Forms of one function are tried in the order of binding, so a second form with the same parameters as an earlier
// one is never called: the function that scripts reach is whichever place happened to bind first.
TEST(BoundForms, NoFunctionOfAnyStateHasTwoFormsWithTheSameParameters) {
    ConnectAllModules();
    for (const lua::StateType type : {lua::StateType::Application, lua::StateType::Server, lua::StateType::Local}) {
        SCOPED_TRACE(static_cast<int>(type));
        lua::State state(type);
        lua::Binder binder(state);
        lua::BindValueTypes(binder);
        ScriptApi api(binder);
        if (type != lua::StateType::Application) BindAllScripts(api);
        for (const LuaService::Bindings bind : ShellBindings()) bind(binder);

        for (const lua::Function& function : state.Functions()) {
            std::set<std::string> seen;
            for (const lua::Overload& form : function.overloads) {
                if (!form.signature) continue;
                EXPECT_TRUE(seen.insert(Parameters(form)).second)
                    << function.owner << "." << function.name << Parameters(form) << " is bound twice";
            }
        }
    }
}

}  // namespace
}  // namespace qv
