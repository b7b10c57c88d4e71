#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "scripting/host/lua/ref.h"

namespace qv::ui {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace qv::ui

namespace qv {

/// One remembered entry of a `LuaDropdown`.
struct ItemData {
    std::string text;
};

using LuaDropDownDelegate = std::function<void(const ItemData&)>;

/// One entry's view in the list of a `LuaDropdown`: its label, its delete button, and the toggle on its own node.
class LuaDropdownItem final : public Behaviour {
public:
    Handle<ui::Text> itemText;
    Handle<ui::Button> deleteBtn;
    Handle<ui::Toggle> toggle;
    LuaDropDownDelegate selectItemsCallback;
    LuaDropDownDelegate clickDeleteCallback;
    ItemData m_Data;

    void SetData(const ItemData& data);

private:
    void Start() override;
    void CloneOnto(Node& copy) const override;
    /// A copy finds its label and button by the names that the original's had, once the copy is complete.
    void FindCopiedParts();
    /// Listens to the toggle and the delete button, once.
    void Attach();

    std::string labelName_;
    std::string buttonName_;
    Subscription toggled_;
    Subscription deleted_;
};

/// An input field with a list of remembered entries below it: the list opens while the field is edited empty, and
/// an entry can be picked into the field or deleted. The Lua code adds the entries and hears both.
class LuaDropdown final : public Behaviour {
public:
    Handle<ui::InputField> inputField;
    /// The list's container; its being shown is the list's state.
    Handle<Node> itemRootObj;
    /// The template of one entry's view, with a `LuaDropdownItem`.
    Handle<Node> itemObj;
    std::vector<Handle<LuaDropdownItem>> items;
    /// Newest first.
    std::vector<ItemData> itemDatas;
    Signal<const std::string&> onValueChangedEvent;
    Signal<const std::string&> onDeleteOptionEvent;

    void Add(const std::string& text);
    void Show();
    void Hide();
    /// The Lua function that hears picks beside the C++ listeners, or an empty reference.
    const lua::Ref& LuaValueChanged() const { return luaValueChanged_; }
    /// Makes `handler` (a function of the entry's text, or nil) the Lua listener of picks, replacing the one before.
    void SetLuaValueChanged(lua::Ref handler);
    /// The Lua function that hears deletions beside the C++ listeners, or an empty reference.
    const lua::Ref& LuaDeleteOption() const { return luaDeleteOption_; }
    /// Makes `handler` (a function of the entry's text, or nil) the Lua listener of deletions, replacing the one
    /// before.
    void SetLuaDeleteOption(lua::Ref handler);

private:
    void OnCreate() override;
    void Update() override;
    void Refresh();
    void Pick(const ItemData& data);
    void Delete(const ItemData& data);
    bool IsShown() const;

    lua::Ref luaValueChanged_;
    lua::Ref luaDeleteOption_;
    Subscription luaValueChangedLink_;
    Subscription luaDeleteOptionLink_;
};

}  // namespace qv
