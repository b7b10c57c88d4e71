/*
 * Keeps a list of text entries and a pool of row views cloned from a template. Adding or deleting
 * changes the entries first and then refreshes, which binds view k to entry k again. A row's
 * toggle and delete button call back into the dropdown, which updates itself and emits the
 * matching signal. Each frame the focus and the selection decide whether the list stays open, and
 * the container's active flag is the only record of that.
 */
#include "app/ui_kit/lua_panels/lua_dropdown.h"

#include <utility>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace qv {

void LuaDropdownItem::FindCopiedParts() {
    if (!toggle) toggle = GetNode().GetComponent<ui::Toggle>();
    // The names are set only on clones and are cleared after one search, found or not. An original
    // has none and keeps the handles it was given.
    if (!labelName_.empty()) {
        if (Node* found = GetNode().FindDescendant(labelName_)) itemText = found->GetComponent<ui::Text>();
        labelName_.clear();
    }
    if (!buttonName_.empty()) {
        if (Node* found = GetNode().FindDescendant(buttonName_)) deleteBtn = found->GetComponent<ui::Button>();
        buttonName_.clear();
    }
}

void LuaDropdownItem::SetData(const ItemData& data) {
    // A view may be filled while its list is hidden, before it has started.
    Attach();
    m_Data = data;
    if (ui::Text* text = itemText.Get()) text->SetText(data.text);
}

void LuaDropdownItem::Start() {
    Attach();
}

void LuaDropdownItem::Attach() {
    FindCopiedParts();
    ui::Toggle* own = toggle.Get();
    // Both SetData and Start come through here; the connection test keeps a second pass from
    // listening twice.
    if (own && !toggled_.IsConnected()) {
        // Done before connecting and without notice, so a toggle cloned in the on state does not
        // count as a pick.
        own->SetIsOnWithoutNotify(false);
        // The nearest group above wins; the row's own node is not searched.
        for (Node* above = GetNode().Parent(); above; above = above->Parent()) {
            if (auto* group = above->GetComponent<ui::ToggleGroup>()) {
                own->SetGroup(group);
                break;
            }
        }
        // The entry and callback are read when the toggle fires, so a reused view reports its
        // current entry. Switching off is ignored.
        toggled_ = own->onValueChanged.Connect([this](bool on) {
            if (on && selectItemsCallback) selectItemsCallback(m_Data);
        });
    }
    ui::Button* button = deleteBtn.Get();
    if (button && !deleted_.IsConnected()) {
        deleted_ = button->onClick.Connect([this] {
            if (clickDeleteCallback) clickDeleteCallback(m_Data);
        });
    }
}

void LuaDropdownItem::CloneOnto(Node& copy) const {
    LuaDropdownItem& clone = copy.AddComponent<LuaDropdownItem>();
    // Names are carried over instead of handles, which would still point at the original's label
    // and button. The callbacks are not copied; Refresh sets them.
    if (const ui::Text* text = itemText.Get()) clone.labelName_ = text->GetNode().Name();
    if (const ui::Button* button = deleteBtn.Get()) clone.buttonName_ = button->GetNode().Name();
    clone.m_Data = m_Data;
}

void LuaDropdown::OnCreate() {
    if (Node* root = itemRootObj.Get()) root->SetActive(false);
}

bool LuaDropdown::IsShown() const {
    const Node* root = itemRootObj.Get();
    return root && root->IsActiveSelf();
}

void LuaDropdown::Update() {
    // With no entries nothing below runs, so it is Delete that hides the list after the last one
    // goes.
    if (itemDatas.empty()) return;
    const ui::InputField* field = inputField.Get();
    if (field && field->IsFocused() && field->GetText().empty()) {
        if (Node* root = itemRootObj.Get()) root->SetActive(true);
        return;
    }
    const Node* selected = ui::EventSystem::Current().Selected();
    bool onEntry = false;
    // The selection may be a child of a row, such as its delete button, so the parents are
    // searched too. Hiding the list then would take away the row in use.
    for (const Node* node = selected; node && !onEntry; node = node->Parent()) {
        onEntry = node->GetComponent<LuaDropdownItem>() != nullptr;
    }
    if (!onEntry) Hide();
}

void LuaDropdown::Show() {
    if (!itemDatas.empty() && !IsShown()) {
        if (Node* root = itemRootObj.Get()) root->SetActive(true);
    }
}

void LuaDropdown::Hide() {
    if (IsShown()) itemRootObj->SetActive(false);
}

void LuaDropdown::Add(const std::string& text) {
    itemDatas.insert(itemDatas.begin(), ItemData{text});
    Refresh();
}

void LuaDropdown::Refresh() {
    // Hiding every view first leaves surplus ones hidden but reusable: with three views and two
    // entries, the third stays inactive.
    for (const Handle<LuaDropdownItem>& item : items) {
        if (LuaDropdownItem* view = item.Get()) view->GetNode().SetActive(false);
    }
    Node* root = itemRootObj.Get();
    Node* source = itemObj.Get();
    for (size_t k = 0; k < itemDatas.size(); ++k) {
        // A slot is filled when the pool is too short or its view is gone. Each pass fills slot k,
        // so k never exceeds the pool's size.
        if (k == items.size() || !items[k]) {
            if (!root || !source) return;
            Node& copy = source->Clone(root);
            copy.SetLocalScale({1, 1, 1});
            LuaDropdownItem* made = copy.GetComponent<LuaDropdownItem>();
            if (!made) return;
            if (k == items.size()) {
                items.emplace_back(made);
            } else {
                items[k] = made;
            }
        }
        LuaDropdownItem& view = *items[k];
        view.SetData(itemDatas[k]);
        view.selectItemsCallback = [this](const ItemData& data) { Pick(data); };
        view.clickDeleteCallback = [this](const ItemData& data) { Delete(data); };
        view.GetNode().SetActive(true);
    }
}

namespace {

/// Connects a Lua function of the text to `event`; an empty reference leaves it unheard.
Subscription HearFromLua(Signal<const std::string&>& event, const lua::Ref& handler) {
    if (!handler) return {};
    return event.Connect([handler](const std::string& text) { handler.Call(text); });
}

}  // namespace

void LuaDropdown::SetLuaValueChanged(lua::Ref handler) {
    luaValueChanged_ = std::move(handler);
    // The new link replaces the old one, which detaches the former handler; an empty handler
    // leaves no link.
    luaValueChangedLink_ = HearFromLua(onValueChangedEvent, luaValueChanged_);
}

void LuaDropdown::SetLuaDeleteOption(lua::Ref handler) {
    luaDeleteOption_ = std::move(handler);
    luaDeleteOptionLink_ = HearFromLua(onDeleteOptionEvent, luaDeleteOption_);
}

void LuaDropdown::Pick(const ItemData& data) {
    // A copy: the views are refreshed by what the listeners do.
    const std::string text = data.text;
    if (ui::InputField* field = inputField.Get()) field->SetText(text);
    // Hidden before the signal, so listeners find the field filled and the list closed.
    Hide();
    onValueChangedEvent.EmitGuarded(text);
}

void LuaDropdown::Delete(const ItemData& data) {
    // The argument is the view's own data, which Refresh overwrites. With entries c, b, a,
    // deleting b puts a into the second view, and the signal would then carry "a" without this
    // copy.
    const std::string text = data.text;
    const auto found = std::ranges::find_if(itemDatas, [&](const ItemData& item) { return item.text == text; });
    // Only the first entry with this text goes; equal entries after it stay.
    if (found != itemDatas.end()) itemDatas.erase(found);
    Refresh();
    onDeleteOptionEvent.EmitGuarded(text);
    Hide();
}

}  // namespace qv
