#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "scripting/host/events/script_value.h"
#include "scripting/host/lua/ref.h"

namespace qv {

/// Joins a panel made from a template to the Lua module named like its node: the module's "Awake" hears the node and
/// its named parts when the behaviour is added, its "Start" comes before the first frame, and the module attaches its
/// functions to the panel's buttons, toggles, sliders and input fields through the behaviour.
///
/// The behaviour owns every listener that it attaches: `RemoveClick` and `ClearClick` detach them with the functions,
/// and its end detaches the rest.
class LuaBehaviour final : public Behaviour {
public:
    /// Calls a function of an application module; the shell connects it.
    using LuaCaller =
        std::function<void(const std::string& module, const std::string& function, const ScriptValue::List& arguments)>;
    static LuaCaller& CallLua();

    /// The functions of the buttons' clicks, by the instance id of a button's node.
    std::map<int32_t, lua::Ref> buttons;
    /// The panel's named parts: each node below it whose name holds "s_", the first of each name.
    std::map<std::string, Handle<Node>> _keyMapping;

    /// Calls the module's "OnClick", without or with the node.
    void OnClick();
    void OnClickEvent(Node* go);

    /// Calls `luafunc` (go) on each click of go's button. A second function for the same button is an error.
    void AddClick(Node* go, const lua::Ref& luafunc);
    void RemoveClick(Node* go);
    /// Releases every click function and detaches its listener.
    void ClearClick();
    void AddSliderValueChangeEvent(Node* go, const lua::Ref& luafunc);
    void AddTogglesListener(Node* go, const lua::Ref& luafunc);
    void AddInputFieldSubmitEvent(Node* go, const lua::Ref& luafunc);
    void AddInputFieldOnChangeEvent(Node* go, const lua::Ref& luafunc);

private:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    std::string Module() const;
    void Call(const std::string& function, const ScriptValue::List& arguments = {}) const;

    std::map<int32_t, Subscription> clickListeners_;
    std::vector<Subscription> otherListeners_;
};

/// A node as an argument for Lua.
ScriptValue NodeValue(Node* node);

}  // namespace qv
