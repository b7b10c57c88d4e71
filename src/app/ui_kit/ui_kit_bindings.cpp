/*
 * Registers the interface kit with the Lua binder: pickers, name rules, panels and scroll views,
 * handles, and timed widgets, all for the application's scripts. BindUiKit is the entry and runs
 * one helper per group. Components are mostly reached through an "Of" function that looks one up
 * on a node, while stateless helpers become tables of functions. Templates at the top adapt C++
 * shapes that a script cannot supply itself: component handles are exposed as nodes, pointer
 * events are built from coordinates, and out parameters come back as extra results. The registered
 * names are what scripts call, so changing one breaks its callers.
 */
#include "app/ui_kit/ui_kit_bindings.h"

#include <stdexcept>

#include "app/ui_kit/behaviours/pointer_behaviours.h"
#include "app/ui_kit/behaviours/screen_behaviours.h"
#include "app/ui_kit/behaviours/scroll_widgets.h"
#include "app/ui_kit/behaviours/shop_car_scroll_view.h"
#include "app/ui_kit/lua_panels/lobby_scene_util.h"
#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/lua_panels/lua_dropdown.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "app/ui_kit/lua_panels/panel_manager.h"
#include "app/ui_kit/lua_panels/touch_drag.h"
#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/text/loading_labels.h"
#include "app/ui_kit/text/name_rules.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The behaviour of that kind on a node, or nil.
template <class T>
T* On(Node* node) {
    // A null node gives nil instead of a failed lookup, so a script may pass on the result of a
    // search that found nothing.
    return node ? node->GetComponent<T>() : nullptr;
}

/// Lua holds a part of a control by its node: a property that reads the node of the part and takes a node whose `T`
/// becomes the part, or nil.
template <class Owner, class T>
auto PartNode(Handle<T> Owner::*part) {
    // Returns the getter first and the setter second. Both hold the member pointer by value, so
    // they stay usable after this function returns. Assigning nil, or a node without a `T`, clears
    // the part; reading a cleared part gives nil.
    return std::pair{[part](const Owner& owner) -> Node* {
                         const T* found = (owner.*part).Get();
                         return found ? &found->GetNode() : nullptr;
                     },
                     [part](Owner& owner, Node* node) { owner.*part = On<T>(node); }};
}

/// A drag of the left button at a screen position, in pixels from the bottom left, as the pointer would make it.
ui::PointerEventData DragAt(float x, float y) {
    // The press position equals the current one, so the event by itself shows no distance
    // travelled. A view that needs the distance must remember the position from an earlier step.
    ui::PointerEventData drag;
    drag.position = drag.pressPosition = {x, y};
    drag.dragging = true;
    return drag;
}

/// One step of a drag of the view to a screen position, as the pointer would take it.
template <class View, void (View::*Step)(ui::PointerEventData&)>
void DragStepAt(View& view, float x, float y) {
    // The step is a template argument, so each instantiation is a plain function that can be bound
    // by its address. The event lives for this one call: nothing carries over from begin to drag
    // to end except what the view itself stores.
    ui::PointerEventData drag = DragAt(x, y);
    (view.*Step)(drag);
}

/// One step of a drag of the view, whose position the view does not read.
template <class View, void (View::*Step)(ui::PointerEventData&)>
void DragStep(View& view) {
    // The event keeps its default fields. It is a named variable because the step takes a
    // non-const reference, which a temporary cannot bind to.
    ui::PointerEventData drag;
    (view.*Step)(drag);
}

/// The answers of the picker made last. Asking before any exists is an error of the calling script.
template <class Picker>
auto Asking(std::string (*getter)(const typename Picker::Choice&), const char* what) {
    // `what` is kept as a bare pointer, so it must outlive the binding; the callers pass string
    // literals.
    return [getter, what] {
        // The picker is looked up at each call, not when the function is bound. Binding therefore
        // works before any picker exists, and `choice` holds the result while the getter reads it.
        const auto choice = Picker::Singleton();
        // For the date picker the message reads "there is no date picker yet".
        if (!choice) throw std::runtime_error(std::string("there is no ") + what + " picker yet");
        return getter(*choice);
    };
}

void BindPickers(lua::Binder& binder) {
    using City::Birthday;
    using Region = City::City;
    // Both pickers share one table, and each function answers from its own picker: asking for a
    // city fails while only a date picker exists. The words "date" and "region" serve only the
    // error message.
    binder.Table("Luvrak.Util", lua::Audience::Application)
        .Function("GetBirthday", Asking<Birthday>(&Birthday::getBirthday, "date"),
                  ": the year, month and day shown, joined by \"-\"")
        .Function("getBirthdayYear", Asking<Birthday>(&Birthday::getBirthdayYear, "date"))
        .Function("getBirthdayMonth", Asking<Birthday>(&Birthday::getBirthdayMonth, "date"))
        .Function("getBirthdayDay", Asking<Birthday>(&Birthday::getBirthdayDay, "date"))
        .Function("GetCity", Asking<Region>(&Region::getCity, "region"), ": the province and the city, joined by \"-\"")
        .Function("getProvinceName", Asking<Region>(&Region::getProvinceName, "region"))
        .Function("getCityName", Asking<Region>(&Region::getCityName, "region"));
}

/// A pattern property: read as a matcher, written as a pattern's text.
template <CodeUnitRegex& (*Pattern)()>
void BindPattern(lua::TableBinder& table, const char* name) {
    // The accessor returns a reference to the shared matcher, and the setter replaces that matcher
    // for later checks too. The new one is built before the assignment, so a pattern that the
    // constructor refuses by throwing leaves the old one in place. The getter's lambda returns by
    // value, so a script reads a copy.
    table.StaticProperty(
        name, [] { return Pattern(); }, [](const std::string& pattern) { Pattern() = CodeUnitRegex(pattern); });
}

void BindNameRules(lua::Binder& binder) {
    using namespace NameRuleUtils;
    using Out = std::optional<std::string>;
    // Scripts can build matchers of their own with New, and they also receive this type when they
    // read one of the pattern properties of NameRuleUtils. Pattern has no setter: another pattern
    // needs another matcher.
    binder.Class<CodeUnitRegex>("CodeUnitRegex", lua::Audience::Application)
        .Function(
            "New", [](const std::string& pattern) { return CodeUnitRegex(pattern); }, "pattern")
        .Method("IsMatch", [](const CodeUnitRegex& regex, const std::string& text) { return regex.IsMatch(text); })
        .Method("Replace", [](const CodeUnitRegex& regex, const std::string& text,
                              const std::string& with) { return regex.Replace(text, with); })
        .Property("Pattern", [](const CodeUnitRegex& regex) { return regex.Pattern(); });
    // New gives a record with default fields for a script to fill in, for instance to hand to
    // CheckFilterTextCallBack. The fields can be both read and written.
    binder.Class<FilterData>("FilterData", lua::Audience::Application)
        .Function("New", [] { return FilterData{}; })
        .Field("status", &FilterData::status)
        .Field("msg", &FilterData::msg)
        .Field("labels", &FilterData::labels)
        .Field("replaceText", &FilterData::replaceText);
    // Turns a check with an out parameter into a function with two results. The second argument
    // only holds the out parameter's place: its value is not read, and the word starts empty. A
    // script writes "code, word = CheckName(value, nil, true)".
    const auto named = [](auto check) {
        return [check](const std::string& value, const Out&, bool flag) {
            Out word;
            // Runs in a statement of its own, so that the check has filled `word` before the tuple
            // copies it. As arguments of one call the two would have no fixed order.
            const int32_t code = check(value, word, flag);
            return std::tuple(code, word);
        };
    };
    // The name has several overloads and cannot be passed on as one function, so a lambda with
    // exact parameter types picks the one with the out parameter.
    const auto checkName = named([](const std::string& v, Out& w, bool f) { return CheckName(v, w, f); });
    const auto checkDescription = named([](const std::string& v, Out& w, bool f) { return CheckResDesStr(v, w, f); });
    // Forms without a flag pass false, except CheckName with one argument and CheckStoreDerName,
    // which hand over the value alone. Repeating a name adds a form, so each must differ from the
    // others in the count or types of its arguments.
    auto rules = binder.Table("NameRuleUtils", lua::Audience::Application);
    // Lua picks a form by the count and the types of the arguments; an out value comes back as a second result.
    rules.Function("CheckName", [](const std::string& value) { return CheckName(value); })
        .Function("CheckName",
                  [checkName](const std::string& value, const Out& out) { return checkName(value, out, false); })
        .Function("CheckName", checkName)
        .Function("CheckNameSymbol", [](const std::string& value) { return CheckNameSymbol(value, false); })
        .Function("CheckNameSymbol", [](const std::string& value, bool flag) { return CheckNameSymbol(value, flag); })
        .Function("CheckResDesStrNew", [](const std::string& value) { return CheckResDesStrNew(value, false); })
        .Function("CheckResDesStrNew",
                  [](const std::string& value, bool flag) { return CheckResDesStrNew(value, flag); })
        .Function("CheckStoreDerName", [](const std::string& value) { return CheckStoreDerName(value); })
        .Function("CheckResDesStr", [](const std::string& value) { return CheckResDesStr(value, false); })
        .Function("CheckResDesStr", [](const std::string& value, bool flag) { return CheckResDesStr(value, flag); })
        .Function("CheckResDesStr", [checkDescription](const std::string& value,
                                                       const Out& out) { return checkDescription(value, out, false); })
        .Function("CheckResDesStr", checkDescription)
        .Function("GetCompleteTips", &GetCompleteTips)
        .Function("GetIsSplite", &GetIsSplite)
        .Function("CheckFilterCharacter",
                  [](const std::string& text, const lua::Ref& call, bool isCheckNullStr, int32_t type) {
                      // The callback holds its own copy of the Lua reference, so it does not
                      // depend on the parameter still existing when the verdict arrives. The
                      // script receives the status first and then the text, and gives `type` as
                      // the enumerator's number.
                      CheckFilterCharacter(
                          text, [call](int32_t status, const std::string& verdict) { call.Call(status, verdict); },
                          isCheckNullStr, static_cast<FilterType>(type));
                  })
        .Function("CheckFilterTextCallBack",
                  [](int32_t code, const std::optional<FilterData>& data) { CheckFilterTextCallBack(code, data); })
        .StaticProperty(
            "m_EditorEnv", [] { return m_EditorEnv(); }, [](const Out& value) { m_EditorEnv() = value; })
        .StaticProperty("EditorEnv", &EditorEnv);
    // The accessor is a template argument, so each line makes its own getter and setter without
    // captured state. The string is the name that scripts see and has to be kept in step with the
    // accessor by hand.
    BindPattern<regExpServer1>(rules, "regExpServer1");
    BindPattern<regExpServer2>(rules, "regExpServer2");
    BindPattern<regExpServer3>(rules, "regExpServer3");
    BindPattern<regExpLocal>(rules, "regExpLocal");
}

void BindPanels(lua::Binder& binder) {
    // Scripts know a node as "GameObject". Its name and active state are read-only properties;
    // SetActive is the way to change the latter.
    binder.Class<Node>("GameObject", lua::Audience::Application)
        .Property("name", [](const Node& node) { return node.Name(); })
        .Property("activeSelf", [](const Node& node) { return node.IsActiveSelf(); })
        .Method("SetActive", [](Node& node, bool active) { node.SetActive(active); })
        .Method(
            "Find", [](const Node& node, const std::string& path) { return node.Find(path); },
            "path: the node at that path of names below, or nil");
    // "Of" only looks the component up and never adds one, so a panel without a LuaBehaviour gives
    // nil. The methods are bound directly, with the C++ signatures as their Lua arguments.
    binder.Class<LuaBehaviour>("LuaBehaviour", lua::Audience::Application)
        .Function(
            "Of", [](Node* go) { return go ? go->GetComponent<LuaBehaviour>() : nullptr; },
            "panel: its LuaBehaviour, or nil")
        .Method("AddClick", &LuaBehaviour::AddClick)
        .Method("RemoveClick", &LuaBehaviour::RemoveClick)
        .Method("ClearClick", &LuaBehaviour::ClearClick)
        .Method("AddSliderValueChangeEvent", &LuaBehaviour::AddSliderValueChangeEvent)
        .Method("AddTogglesListener", &LuaBehaviour::AddTogglesListener)
        .Method("AddInputFieldSubmitEvent", &LuaBehaviour::AddInputFieldSubmitEvent)
        .Method("AddInputFieldOnChangeEvent", &LuaBehaviour::AddInputFieldOnChangeEvent)
        .Method("OnClick", &LuaBehaviour::OnClick)
        .Method("OnClickEvent", &LuaBehaviour::OnClickEvent);
    // The one component here that a script can also add by itself: "Of" finds, "Add" finds or
    // creates. The callback members are plain fields, so assigning one replaces the function held
    // before.
    binder.Class<TouchDrag>("TouchDrag", lua::Audience::Application)
        .Function(
            "Of", [](Node* go) { return go ? go->GetComponent<TouchDrag>() : nullptr; }, "node: its TouchDrag, or nil")
        .Function(
            "Add",
            [](Node* go) -> TouchDrag* {
                if (!go) return nullptr;
                // An existing component is returned with the callbacks it already has, so calling
                // Add twice on a node yields the same TouchDrag and not a second one.
                if (TouchDrag* drag = go->GetComponent<TouchDrag>()) return drag;
                return &go->AddComponent<TouchDrag>();
            },
            "node: its TouchDrag, added when it has none")
        .Field("luaBeganDragFunction", &TouchDrag::luaBeganDragFunction)
        .Field("luaDragFunction", &TouchDrag::luaDragFunction)
        .Field("luaEndDragFunction", &TouchDrag::luaEndDragFunction)
        .Field("luaEndClickFunction", &TouchDrag::luaEndClickFunction)
        .Field("luaDropClickFunction", &TouchDrag::luaDropClickFunction)
        .Field("Drop", &TouchDrag::Drop)
        .Method(
            "OnPointerClick",
            [](TouchDrag& drag, float x, float y) {
                // Only the position is filled in; the other fields keep their defaults.
                ui::PointerEventData click;
                click.position = {x, y};
                drag.OnPointerClick(click);
            },
            "x, y: a click at that screen position, as the pointer would make it");
    // inputField holds a component, so it goes through PartNode and is exchanged as the node that
    // carries it. itemRootObj and itemObj hold nodes already and need no lookup. The two events go
    // through accessor methods of the class, not through bare fields, so the class takes part in
    // each assignment.
    binder.Class<LuaDropdown>("LuaDropdown", lua::Audience::Application)
        .Function(
            "Of", [](Node* go) { return go ? go->GetComponent<LuaDropdown>() : nullptr; },
            "node: its LuaDropdown, or nil")
        .Method("Add", &LuaDropdown::Add)
        .Method("Show", &LuaDropdown::Show)
        .Method("Hide", &LuaDropdown::Hide)
        .Property("inputField", PartNode(&LuaDropdown::inputField).first, PartNode(&LuaDropdown::inputField).second)
        .Property(
            "itemRootObj", [](const LuaDropdown& list) { return list.itemRootObj.Get(); },
            [](LuaDropdown& list, Node* root) { list.itemRootObj = root; })
        .Property(
            "itemObj", [](const LuaDropdown& list) { return list.itemObj.Get(); },
            [](LuaDropdown& list, Node* item) { list.itemObj = item; })
        .Property("onValueChangedEvent", &LuaDropdown::LuaValueChanged, &LuaDropdown::SetLuaValueChanged)
        .Property("onDeleteOptionEvent", &LuaDropdown::LuaDeleteOption, &LuaDropdown::SetLuaDeleteOption);
    // Lets a script play a whole drag: OnBeginDrag, then OnDrag as often as needed, then
    // OnEndDrag, each with its own screen position. Each call makes a fresh event, so the order of
    // the calls is what links the steps.
    binder.Class<UIScrollView>("UIScrollView", lua::Audience::Application)
        .Function("Of", [](Node* go) { return go ? go->GetComponent<UIScrollView>() : nullptr; })
        .Method("OnBeginDrag", &DragStepAt<UIScrollView, &UIScrollView::OnBeginDrag>,
                "x, y: a drag begins at that screen position, as the pointer would begin it")
        .Method("OnDrag", &DragStepAt<UIScrollView, &UIScrollView::OnDrag>,
                "x, y: the drag goes on to that screen position")
        .Method("OnEndDrag", &DragStepAt<UIScrollView, &UIScrollView::OnEndDrag>,
                "x, y: the drag ends at that screen position")
        .Method("CallViewEnd", &UIScrollView::CallViewEnd, "luaCall: finish the held drag, 100 ms later when true")
        .Field("NoticeTriggeringFunc", &UIScrollView::NoticeTriggeringFunc)
        .Field("NoticeDragEndfunc", &UIScrollView::NoticeDragEndfunc)
        .Field("NoticeEndFunc", &UIScrollView::NoticeEndFunc)
        .Field("DragOverCallFunction", &UIScrollView::DragOverCallFunction);
    // The drag steps take no coordinates, unlike those of UIScrollView, because the pages read no
    // position from the event. OnBeginDrag comes before OnEndDrag, since it records where the
    // pages stand.
    binder.Class<PageView>("PageView", lua::Audience::Application)
        .Function("Of", [](Node* go) { return go ? go->GetComponent<PageView>() : nullptr; })
        .Method("OnBeginDrag", &DragStep<PageView, &PageView::OnBeginDrag>,
                "as the start of a drag: remembers where the pages stand")
        .Method("OnEndDrag", &DragStep<PageView, &PageView::OnEndDrag>,
                "as the end of a drag: snaps to the nearest page")
        .Method("GetData", &PageView::GetData)
        .Method("ChangePage", &PageView::ChangePage)
        .Field("smooting", &PageView::smooting)
        .Field("sensitivity", &PageView::sensitivity)
        .Field("currentScrollview", &PageView::currentScrollview)
        .Field("OnPageChanged", &PageView::OnPageChanged);
    // The mask is a node and is passed as it is. The grid layout is a component, so assigning a
    // node without that component leaves the part empty.
    binder.Class<ShopCarScrollView>("ShopCarScrollView", lua::Audience::Application)
        .Function("Of", [](Node* go) { return go ? go->GetComponent<ShopCarScrollView>() : nullptr; })
        .Method("OpenShopCar", &ShopCarScrollView::OpenShopCar)
        .Method("CloseShopCar", &ShopCarScrollView::CloseShopCar)
        .Property(
            "mask", [](const ShopCarScrollView& cart) { return cart.mask.Get(); },
            [](ShopCarScrollView& cart, Node* mask) { cart.mask = mask; })
        .Property("gridLayout", PartNode(&ShopCarScrollView::gridLayout).first,
                  PartNode(&ShopCarScrollView::gridLayout).second);
    // A table and not a class: its functions are called without an object, and a panel is closed
    // through the same table that created it.
    binder.Table("PanelManager", lua::Audience::Application)
        .Function("CreatePanel", &PanelManager::CreatePanel, "name, func: makes the panel once, then calls func(panel)")
        .Function("ClosePanel", &PanelManager::ClosePanel);
    binder.Table("LobbySceneUtil", lua::Audience::Application)
        .Function("Calcutewidth", &LobbySceneUtil::Calcutewidth, "go, callBack: callBack(width) after 0.2 s")
        .Function("ChangeLine", &LobbySceneUtil::ChangeLine)
        .Function("English", &LobbySceneUtil::English)
        .Function("LoginOut", &LobbySceneUtil::LoginOut)
        .Function("OpenWebPage", &LobbySceneUtil::OpenWebPage)
        .Function("OpenWebPageOne", &LobbySceneUtil::OpenWebPageOne);
    // Binds the same C++ function as LobbySceneUtil.ChangeLine under a second table, so a change
    // to it reaches the callers of both names.
    binder.Table("PlatformUtil", lua::Audience::Application)
        .Function("ChangeLine", &LobbySceneUtil::ChangeLine,
                  "obj: a line break in its input field while keypad Enter is held");
}

void BindHandles(lua::Binder& binder) {
    // The holder may be empty, and both sizes then read 0 instead of following a null pointer. A
    // script can therefore take a width of 0 as a sign that there is no texture. Neither size can
    // be assigned.
    binder.Class<LuaTexture>("Texture2D", lua::Audience::Application)
        .Property("width", [](const LuaTexture& held) { return held.texture ? held.texture->Width() : 0; })
        .Property("height", [](const LuaTexture& held) { return held.texture ? held.texture->Height() : 0; });
    // The name is read-only. Each call of Instantiate makes another copy, so one template can
    // serve many rows or cells.
    binder.Class<UiTemplate>("UiTemplate", lua::Audience::Application)
        .Property("name", [](const UiTemplate& held) { return held.name; })
        .Method("Instantiate", &UiTemplate::Instantiate, "parent: a new copy of the template under parent, or nil");
}

void BindControls(lua::Binder& binder) {
    // PartNode works out the component type from the member's handle, so the type need not be
    // named here. Unpacking the pair once gives getter and setter for the Property call below.
    const auto [button, setButton] = PartNode(&CountDown::sendCodeBtn);
    // The classes in this function offer no New: scripts reach only a component that a node
    // already carries, and "Of" gives nil for a node without one.
    binder.Class<CountDown>("CountDown", lua::Audience::Application)
        .Function("Of", &On<CountDown>, "node: its CountDown, or nil")
        .Property("sendCodeBtn", button, setButton)
        .Field("IsTrue", &CountDown::IsTrue)
        .Field("Times", &CountDown::Times);
    const auto [bar, setBar] = PartNode(&LoadGameCellSprite::bar);
    binder.Class<LoadGameCellSprite>("LoadGameCellSprite", lua::Audience::Application)
        .Function("Of", &On<LoadGameCellSprite>, "node: its LoadGameCellSprite, or nil")
        .Method(
            "OnEndDrag",
            [](LoadGameCellSprite& list) {
                // A script ends the drag without giving a position, so the event keeps its default
                // fields.
                ui::PointerEventData drag;
                list.OnEndDrag(drag);
            },
            "as the end of a drag: calls luaDragFunction(true) when the scrollbar reads 0")
        .Field("luaDragFunction", &LoadGameCellSprite::luaDragFunction)
        .Field("luaDragEndFunction", &LoadGameCellSprite::luaDragEndFunction)
        .Property("bar", bar, setBar);
    // The two parts are unpacked separately, because each may be of another component type and has
    // its own getter and setter.
    const auto [rect, setRect] = PartNode(&ChangeAnchoredPosition::_rect);
    const auto [viewPort, setViewPort] = PartNode(&ChangeAnchoredPosition::_viewPort);
    binder.Class<ChangeAnchoredPosition>("ChangeAnchoredPosition", lua::Audience::Application)
        .Function("Of", &On<ChangeAnchoredPosition>, "node: its ChangeAnchoredPosition, or nil")
        .Method("calWidth", &ChangeAnchoredPosition::calWidth, "obj: measures it against the viewport in 0.5 s")
        .Method("ClickMoveBtn", &ChangeAnchoredPosition::ClickMoveBtn, "slides the content 152 units to the left")
        .Field("sliderTime", &ChangeAnchoredPosition::sliderTime)
        .Property("_rect", rect, setRect)
        .Property("_viewPort", viewPort, setViewPort);
    // The On template is bound by address here, where BindPanels writes the same lookup as a
    // lambda; both give nil for a null node.
    binder.Class<MapNameUtil>("MapNameUtil", lua::Audience::Application)
        .Function("Of", &On<MapNameUtil>, "node: its MapNameUtil, or nil")
        .Method("SetMapName", &MapNameUtil::SetMapName, "mapName, isVertical")
        .Field("fontSize", &MapNameUtil::fontSize);
    // Apart from StartUpdate the class offers plain fields, so an assignment only stores the value
    // and runs no code of the component.
    binder.Class<TipsUtil>("TipsUtil", lua::Audience::Application)
        .Function("Of", &On<TipsUtil>, "node: its TipsUtil, or nil")
        .Method("StartUpdate", &TipsUtil::StartUpdate)
        .Field("fontSize", &TipsUtil::fontSize)
        .Field("Timer", &TipsUtil::Timer)
        .Field("TipsChangeTime", &TipsUtil::TipsChangeTime)
        .Field("isVertical", &TipsUtil::isVertical);
}

}  // namespace

// Expects a live binder and leaves nothing behind except the registrations. No class or table name
// is used by two of the helpers, so a new group can be added as one more call, provided its names
// are new as well.
void BindUiKit(lua::Binder& binder) {
    BindPickers(binder);
    BindNameRules(binder);
    BindPanels(binder);
    BindHandles(binder);
    BindControls(binder);
}

}  // namespace qv
