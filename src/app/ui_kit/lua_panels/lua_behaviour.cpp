/*
 * Turns engine lifecycle calls and control signals into calls of Lua functions. Lifecycle calls go
 * by function name through one shared caller, with the node's name as the module; control events
 * go straight to the function reference given when the listener was added. A click function and
 * its subscription sit in two maps under the same instance id, so one button can be released
 * alone, while the other subscriptions are only collected and last until the behaviour is
 * destroyed.
 */
#include "app/ui_kit/lua_panels/lua_behaviour.h"

#include <stdexcept>

#include "app/ui_kit/ui_kit_hooks.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/toggle.h"
#include "resources/store/resource_manager.h"
#include "scripting/host/lua/stack.h"

namespace qv {
namespace {

// Walks depth first and tests the node before its children, so the first of two equal names in
// that order wins. "s_" may stand anywhere: "s_Title" and "tabs_Left" are both taken, and the
// starting node is tested too.
void MapNamedParts(Node& node, std::map<std::string, Handle<Node>>& parts) {
    if (node.Name().find("s_") != std::string::npos && !parts.contains(node.Name())) parts[node.Name()] = &node;
    for (Node* child : node.Children()) MapNamedParts(*child, parts);
}

template <class T>
T* ControlOf(Node* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

ScriptValue NodeValue(Node* node) {
    // The handle is resolved when the value is pushed, so no raw pointer is kept in between.
    Handle<Node> handle = node;
    return ScriptValue(ScriptValue::Pusher([handle](lua_State* L) { lua::Push<Node*>(L, handle.Get()); }));
}

LuaBehaviour::LuaCaller& LuaBehaviour::CallLua() {
    static LuaCaller caller;
    return caller;
}

std::string LuaBehaviour::Module() const {
    return GetNode().Name();
}

void LuaBehaviour::Call(const std::string& function, const ScriptValue::List& arguments) const {
    // Until a caller is connected, calls are dropped without a word.
    if (CallLua()) CallLua()(Module(), function, arguments);
}

void LuaBehaviour::OnCreate() {
    // Must come before "Awake", which receives these parts in the map's order, sorted by name.
    MapNamedParts(GetNode(), _keyMapping);
    ScriptValue::Record parts;
    for (const auto& [name, node] : _keyMapping) parts.emplace_back(name, NodeValue(node.Get()));
    Call("Awake", {NodeValue(&GetNode()), ScriptValue(std::move(parts))});
}

void LuaBehaviour::Start() {
    Call("Start");
}

void LuaBehaviour::OnClick() {
    Call("OnClick");
}

void LuaBehaviour::OnClickEvent(Node* go) {
    Call("OnClick", {NodeValue(go)});
}

void LuaBehaviour::AddClick(Node* go, const lua::Ref& luafunc) {
    ui::Button* button = ControlOf<ui::Button>(go);
    if (!go || !luafunc) return;
    const int32_t key = go->InstanceId();
    if (buttons.contains(key)) throw std::runtime_error("the button " + go->Name() + " has a click function already");
    buttons.emplace(key, luafunc);
    // A node without a button still keeps its function, so its id is taken and a second call for
    // it throws.
    if (!button) return;
    Handle<Node> node = go;
    clickListeners_[key] = button->onClick.Connect([luafunc, node] { luafunc.Call(node.Get()); });
}

void LuaBehaviour::RemoveClick(Node* go) {
    if (!go || !buttons.contains(go->InstanceId())) return;
    buttons.erase(go->InstanceId());
    clickListeners_.erase(go->InstanceId());
    // The button is the module's: whatever else listens to its clicks goes with the function.
    if (ui::Button* button = ControlOf<ui::Button>(go)) button->onClick.DisconnectAll();
}

void LuaBehaviour::ClearClick() {
    // Unlike RemoveClick, this leaves listeners that others added to the buttons.
    clickListeners_.clear();
    buttons.clear();
}

void LuaBehaviour::AddSliderValueChangeEvent(Node* go, const lua::Ref& luafunc) {
    ui::Slider* slider = ControlOf<ui::Slider>(go);
    // A null node gives a null control, so one test covers both.
    if (!slider || !luafunc) return;
    // The slider's function receives the value alone; the toggle and input field functions receive
    // the node first.
    otherListeners_.push_back(slider->onValueChanged.Connect([luafunc](float value) { luafunc.Call(value); }));
}

void LuaBehaviour::AddTogglesListener(Node* go, const lua::Ref& luafunc) {
    ui::Toggle* toggle = ControlOf<ui::Toggle>(go);
    if (!toggle || !luafunc) return;
    Handle<Node> node = go;
    otherListeners_.push_back(
        toggle->onValueChanged.Connect([luafunc, node](bool on) { luafunc.Call(node.Get(), on); }));
}

void LuaBehaviour::AddInputFieldSubmitEvent(Node* go, const lua::Ref& luafunc) {
    ui::InputField* field = ControlOf<ui::InputField>(go);
    if (!field || !luafunc) return;
    Handle<Node> node = go;
    otherListeners_.push_back(
        field->onEndEdit.Connect([luafunc, node](const std::string& text) { luafunc.Call(node.Get(), text); }));
}

void LuaBehaviour::AddInputFieldOnChangeEvent(Node* go, const lua::Ref& luafunc) {
    ui::InputField* field = ControlOf<ui::InputField>(go);
    if (!field || !luafunc) return;
    Handle<Node> node = go;
    otherListeners_.push_back(
        field->onValueChanged.Connect([luafunc, node](const std::string& text) { luafunc.Call(node.Get(), text); }));
}

void LuaBehaviour::OnDestroy() {
    ClearClick();
    otherListeners_.clear();
    // The bundle is named after the node: "ShopPanel" unloads "ShopPanel.ab". The listeners have
    // released their functions by then.
    ResourceManager::Instance().UnloadAssetBundle(Module() + ".ab");
    if (const auto& clear = UiKitHooks::Get().clearMemory) clear();
    LogService::Log("~{0} was destroy!", Module());
}

}  // namespace qv
