#include "packer/script_names.h"

#include "app/modules/modules.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/value_types.h"

namespace qv::packer {

const ObjectMembers& ScriptForms() {
    // Bound once, as for a map's state, and kept to the end: the tables of names are the scripts' own.
    struct Bound {
        lua::State state{lua::StateType::Server};
        lua::Binder binder{state};
        ScriptApi api = [this] {
            lua::BindValueTypes(binder);
            return ScriptApi(binder);
        }();
        Bound() { BindAllScripts(api); }
    };
    static const Bound* bound = new Bound;
    return bound->api.Members();
}

}  // namespace qv::packer
