/*
 * Links an editor panel to its Lua module, sending lifecycle calls through the caller that
 * LuaBehaviour holds and control events straight to function references. Lua code obtains the
 * behaviour from a node with the bound "Of" and then registers its functions. Click functions and
 * their subscriptions share the node's name as key in two maps, which must change together; the
 * other subscriptions are collected in a list that is emptied only when the behaviour is
 * destroyed.
 */
#include "app/ui_kit/lua_panels/lua_behaviour_for_studio.h"

#include <stdexcept>

#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/lua_panels/lua_dropdown.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/stack.h"

namespace qv {
namespace {

// Gives null for a null node as well as for a missing component, so callers need to test only the
// result.
template <class T>
T* ControlOf(Node* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

std::string LuaBehaviourForStudio::Module() const {
    return GetNode().Name();
}

void LuaBehaviourForStudio::OnCreate() {
    // Connecting LuaBehaviour's caller once serves both kinds of behaviour; while it is empty, the
    // lifecycle and click calls here do nothing.
    if (LuaBehaviour::CallLua()) LuaBehaviour::CallLua()(Module(), "Awake", {NodeValue(&GetNode())});
}

void LuaBehaviourForStudio::Start() {
    if (LuaBehaviour::CallLua()) LuaBehaviour::CallLua()(Module(), "Start", {});
}

void LuaBehaviourForStudio::OnClick() {
    if (LuaBehaviour::CallLua()) LuaBehaviour::CallLua()(Module(), "OnClick", {});
}

void LuaBehaviourForStudio::OnClickEvent(Node* go) {
    if (LuaBehaviour::CallLua()) LuaBehaviour::CallLua()(Module(), "OnClick", {NodeValue(go)});
}

void LuaBehaviourForStudio::AddClick(Node* go, const lua::Ref& luafunc) {
    if (!go || !luafunc) return;
    const std::string& key = go->Name();
    // Checked before either map changes, so a refused call leaves the first registration as it
    // was. With one "Ok" registered, another node named "Ok" throws here.
    if (buttons.contains(key)) throw std::runtime_error("a button named " + key + " has a click function already");
    buttons.emplace(key, luafunc);
    ui::Button* button = ControlOf<ui::Button>(go);
    // The function stays registered even when the node has no button; only the connection is
    // skipped, and the name counts as taken.
    if (!button) return;
    // The listener keeps a handle and resolves it at each click, rather than holding the raw
    // pointer.
    Handle<Node> node = go;
    clickListeners_[key] = button->onClick.Connect([luafunc, node] { luafunc.Call(node.Get()); });
}

void LuaBehaviourForStudio::RemoveClick(Node* go) {
    // The lookup uses the node's present name, so it must be the one the node had when AddClick
    // stored the function.
    if (!go || !buttons.contains(go->Name())) return;
    buttons.erase(go->Name());
    clickListeners_.erase(go->Name());
    // The button is the panel's: whatever else listens to its clicks goes with the function.
    if (ui::Button* button = ControlOf<ui::Button>(go)) button->onClick.DisconnectAll();
}

void LuaBehaviourForStudio::ClearClick() {
    // Only this behaviour's own subscriptions end here; other listeners of the buttons stay,
    // unlike in RemoveClick.
    clickListeners_.clear();
    buttons.clear();
}

void LuaBehaviourForStudio::AddToggleValueChangeEvent(Node* go, const lua::Ref& luafunc) {
    ui::Toggle* toggle = ControlOf<ui::Toggle>(go);
    if (!toggle || !luafunc) return;
    Handle<Node> node = go;
    otherListeners_.push_back(
        toggle->onValueChanged.Connect([luafunc, node](bool on) { luafunc.Call(node.Get(), on); }));
}

void LuaBehaviourForStudio::AddInputFieldValueChangedEvent(Node* go, const lua::Ref& luafunc) {
    ui::InputField* field = ControlOf<ui::InputField>(go);
    if (!field || !luafunc) return;
    Handle<Node> node = go;
    otherListeners_.push_back(
        field->onValueChanged.Connect([luafunc, node](const std::string& text) { luafunc.Call(node.Get(), text); }));
}

void LuaBehaviourForStudio::AddLuaDropDownDeleteEvent(Node* go, const lua::Ref& luafunc) {
    LuaDropdown* dropdown = ControlOf<LuaDropdown>(go);
    if (!dropdown || !luafunc) return;
    Handle<Node> node = go;
    // Heard after the entry has left the dropdown's data and the views are refreshed, but before
    // the list is hidden. It is independent of the single function set with SetLuaDeleteOption.
    otherListeners_.push_back(dropdown->onDeleteOptionEvent.Connect(
        [luafunc, node](const std::string& text) { luafunc.Call(node.Get(), text); }));
}

void LuaBehaviourForStudio::AddLuaDropDownValChangedEvent(Node* go, const lua::Ref& luafunc) {
    LuaDropdown* dropdown = ControlOf<LuaDropdown>(go);
    if (!dropdown || !luafunc) return;
    Handle<Node> node = go;
    // Heard after the picked text is in the input field and the list is hidden.
    otherListeners_.push_back(dropdown->onValueChangedEvent.Connect(
        [luafunc, node](const std::string& text) { luafunc.Call(node.Get(), text); }));
}

void LuaBehaviourForStudio::OnDestroy() {
    // Click listeners and then the rest are released before the memory hook runs, so their
    // function references are no longer held here.
    ClearClick();
    otherListeners_.clear();
    if (UiKitHooks::Get().clearMemory) UiKitHooks::Get().clearMemory();
    LogService::Log("~{0} was destroy!", Module());
}

// Lua reaches just what is listed here, so a new public method needs its own entry. The lifecycle
// methods are left out, as the engine calls those.
void BindLuaBehaviourForStudio(lua::Binder& binder) {
    binder.Class<LuaBehaviourForStudio>("LuaBehaviourForStudio", lua::Audience::Application)
        .Function(
            "Of", [](Node* go) { return go ? go->GetComponent<LuaBehaviourForStudio>() : nullptr; },
            "panel: its LuaBehaviourForStudio, or nil")
        .Method("AddClick", &LuaBehaviourForStudio::AddClick)
        .Method("RemoveClick", &LuaBehaviourForStudio::RemoveClick)
        .Method("ClearClick", &LuaBehaviourForStudio::ClearClick)
        .Method("AddToggleValueChangeEvent", &LuaBehaviourForStudio::AddToggleValueChangeEvent)
        .Method("AddInputFieldValueChangedEvent", &LuaBehaviourForStudio::AddInputFieldValueChangedEvent)
        .Method("AddLuaDropDownDeleteEvent", &LuaBehaviourForStudio::AddLuaDropDownDeleteEvent)
        .Method("AddLuaDropDownValChangedEvent", &LuaBehaviourForStudio::AddLuaDropDownValChangedEvent)
        .Method("OnClick", &LuaBehaviourForStudio::OnClick)
        .Method("OnClickEvent", &LuaBehaviourForStudio::OnClickEvent);
}

}  // namespace qv
