#pragma once

#include <string>

#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"

namespace qv::test {

/// Panels whose Lua modules live in a real state of the application's kind: each call of a panel into its module
/// reaches a global table of that state, as the program's panels reach theirs.
class LuaPanelTest : public ui::UiEventTest {
protected:
    LuaPanelTest() {
        BindUiKit(binder);
        LuaBehaviour::CallLua() = [this](const std::string& module, const std::string& function,
                                         const ScriptValue::List& arguments) {
            lua::Ref::Global(lua, module + "." + function)
                .CallWith(
                    [&](lua_State* L) {
                        for (const ScriptValue& argument : arguments) argument.Push(L);
                        return static_cast<int>(arguments.size());
                    },
                    nullptr);
        };
    }
    ~LuaPanelTest() override { LuaBehaviour::CallLua() = {}; }

    ui::Button& MakeButton(const std::string& name, Vector2 at, Node& parent) {
        ui::RectTransform& rect = Place(name, at, {60, 30}, &parent);
        rect.GetNode().AddComponent<ui::Image>();
        return rect.GetNode().AddComponent<ui::Button>();
    }

    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
};

}  // namespace qv::test
