#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"
#include "scripting/host/lua/ref.h"

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// The editor's variant of `LuaBehaviour`, carried by the editor's panel templates: the module named like the node
/// hears "Awake" with the node alone, and buttons are keyed by their names, so two of one name cannot both have a
/// click function. It also passes on the changes of toggles, input fields and Lua dropdowns.
///
/// It owns every listener that it attaches: `RemoveClick` and `ClearClick` detach them with the functions, and its
/// end detaches the rest.
class LuaBehaviourForStudio final : public Behaviour {
public:
    /// The functions of the buttons' clicks, by the name of a button's node.
    std::map<std::string, lua::Ref> buttons;

    /// Calls the module's "OnClick", without or with the node.
    void OnClick();
    void OnClickEvent(Node* go);

    /// Calls `luafunc` (go) on each click of go's button. A second function for a button of the same name is an error.
    void AddClick(Node* go, const lua::Ref& luafunc);
    /// Releases the button's function and detaches every listener that was added to its clicks at run time.
    void RemoveClick(Node* go);
    /// Releases every click function and detaches its listener.
    void ClearClick();
    /// `luafunc` (go, on) on each change of go's toggle.
    void AddToggleValueChangeEvent(Node* go, const lua::Ref& luafunc);
    /// `luafunc` (go, text) on each change of go's input field.
    void AddInputFieldValueChangedEvent(Node* go, const lua::Ref& luafunc);
    /// `luafunc` (go, text) when an entry of go's Lua dropdown is deleted, beside its other listeners.
    void AddLuaDropDownDeleteEvent(Node* go, const lua::Ref& luafunc);
    /// `luafunc` (go, text) when an entry of go's Lua dropdown is picked, beside its other listeners.
    void AddLuaDropDownValChangedEvent(Node* go, const lua::Ref& luafunc);

private:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    std::string Module() const;

    std::map<std::string, Subscription> clickListeners_;
    std::vector<Subscription> otherListeners_;
};

void BindLuaBehaviourForStudio(lua::Binder& binder);

}  // namespace qv
