#include "app/ui_kit/ui_kit_prefabs.h"

#include "app/ui_kit/behaviours/scroll_widgets.h"
#include "app/ui_kit/behaviours/shop_car_scroll_view.h"
#include "app/ui_kit/lua_panels/child_finger_event.h"
#include "app/ui_kit/lua_panels/lua_behaviour_for_studio.h"
#include "app/ui_kit/lua_panels/lua_dropdown.h"
#include "app/ui_kit/lua_panels/touch_drag.h"
#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/pickers/drag_date.h"
#include "app/ui_kit/pickers/drag_region.h"
#include "app/ui_kit/text/ui_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

/// One of the older pickers' wheels, with its three rows of text.
template <class Wheel>
Wheel& AddWheel(Node& node, const ui::PrefabFields& fields) {
    auto& wheel = node.AddComponent<Wheel>();
    wheel.text1 = fields.ComponentAt<ui::Text>("text1");
    wheel.text2 = fields.ComponentAt<ui::Text>("text2");
    wheel.text3 = fields.ComponentAt<ui::Text>("text3");
    return wheel;
}

/// A scroll view's parts and settings; a vertical one unless the template says otherwise.
void SetUpScrollView(ui::ScrollView& view, const ui::PrefabFields& fields) {
    view.SetContent(fields.RectAt("content"));
    view.SetViewport(fields.RectAt("viewport"));
    view.horizontal = fields.Flag("horizontal").value_or(false);
    view.vertical = fields.Flag("vertical").value_or(true);
    view.movementType = fields.Integer("movementType").value_or(view.movementType);
    view.inertia = fields.Flag("inertia").value_or(view.inertia);
}

}  // namespace

void RegisterUiKitPrefabs() {
    // A wheel: its rows' height and the rows that it copies, which the template hides.
    ui::RegisterPrefabComponent("SnapList", [](Node& node, const ui::PrefabFields& fields) {
        auto& list = node.AddComponent<ui::SnapList>();
        list.rowHeight = fields.Number("rowHeight").value_or(list.rowHeight);
        list.spacing = fields.Number("spacing").value_or(list.spacing);
        list.inertia = fields.Flag("inertia").value_or(list.inertia);
        list.decelerationRate = fields.Number("decelerationRate").value_or(list.decelerationRate);
        for (Node* row : fields.NodesAt("templates")) {
            if (ui::RectTransform* rect = ui::RectTransform::Of(*row)) list.AddTemplate(*rect);
        }
    });
    ui::RegisterPrefabComponent("ListItemUI", [](Node& node, const ui::PrefabFields& fields) {
        auto& row = node.AddComponent<City::ListItemUI>();
        row.m_buttonUI = fields.ComponentAt<ui::Button>("buttonUI");
        row.m_textUI = fields.ComponentAt<ui::Text>("textUI");
    });
    // The pickers come after their wheels in the template, so that the wheels' behaviours exist.
    ui::RegisterPrefabComponent("Birthday", [](Node& node, const ui::PrefabFields& fields) {
        auto& picker = node.AddComponent<City::Birthday>();
        picker.m_view1 = fields.ComponentAt<ui::SnapList>("view1");
        picker.m_view2 = fields.ComponentAt<ui::SnapList>("view2");
        picker.m_view3 = fields.ComponentAt<ui::SnapList>("view3");
        picker.m_original1 = fields.ComponentAt<City::ListItemUI>("original1");
        picker.m_original2 = fields.ComponentAt<City::ListItemUI>("original2");
        picker.m_original3 = fields.ComponentAt<City::ListItemUI>("original3");
    });
    // Which objects of the application's screens hand their drags to Lua is the templates' choice.
    ui::RegisterPrefabComponent("LuaBehaviourForStudio", [](Node& node, const ui::PrefabFields&) {
        node.AddComponent<LuaBehaviourForStudio>();
    });
    // A shop or avatar list: the switch on the list, the long press on each of its entries.
    ui::RegisterPrefabComponent("AvatarListSwitch",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<AvatarListSwitch>(); });
    ui::RegisterPrefabComponent("ChildFingerEvent",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<ChildFingerEvent>(); });
    ui::RegisterPrefabComponent("TouchDrag",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<TouchDrag>(); });
    ui::RegisterPrefabComponent("LuaDropdownItem", [](Node& node, const ui::PrefabFields& fields) {
        auto& item = node.AddComponent<LuaDropdownItem>();
        item.itemText = fields.ComponentAt<ui::Text>("itemText");
        item.deleteBtn = fields.ComponentAt<ui::Button>("deleteBtn");
    });
    ui::RegisterPrefabComponent("LuaDropdown", [](Node& node, const ui::PrefabFields& fields) {
        auto& dropdown = node.AddComponent<LuaDropdown>();
        dropdown.inputField = fields.ComponentAt<ui::InputField>("inputField");
        dropdown.itemRootObj = fields.NodeAt("itemRootObj");
        dropdown.itemObj = fields.NodeAt("itemObj");
        if (Node* root = dropdown.itemRootObj.Get()) root->SetActive(false);
    });
    // Pull-to-refresh lists, and the nested lists that hand their parent the drags across them: a scroll view's
    // settings. A parent comes before its children, and collects them when it is enabled.
    ui::RegisterPrefabComponent("UIScrollView", [](Node& node, const ui::PrefabFields& fields) {
        SetUpScrollView(node.AddComponent<UIScrollView>(), fields);
    });
    ui::RegisterPrefabComponent("ScrollRectXYParent", [](Node& node, const ui::PrefabFields& fields) {
        SetUpScrollView(node.AddComponent<ScrollRectXYParent>(), fields);
    });
    ui::RegisterPrefabComponent("ScrollRectXY", [](Node& node, const ui::PrefabFields& fields) {
        SetUpScrollView(node.AddComponent<ScrollRectXY>(), fields);
    });
    ui::RegisterPrefabComponent("PageView", [](Node& node, const ui::PrefabFields& fields) {
        auto& view = node.AddComponent<PageView>();
        view.sensitivity = fields.Number("sensitivity").value_or(view.sensitivity);
        view.smooting = fields.Number("smooting").value_or(view.smooting);
        view.currentScrollview = fields.Integer("currentScrollview").value_or(view.currentScrollview);
    });
    ui::RegisterPrefabComponent("ShopCarScrollView", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<ShopCarScrollView>(fields.ComponentAt<ui::GridLayoutGroup>("gridLayout"),
                                             fields.NodeAt("mask"));
    });
    // After its input field, whose typing it checks.
    ui::RegisterPrefabComponent("UIInputField",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<UIInputField>(); });
    // The older region picker: the city wheel comes before the province wheel, which drives it.
    ui::RegisterPrefabComponent(
        "CityUI", [](Node& node, const ui::PrefabFields& fields) { AddWheel<City::CityUI>(node, fields); });
    ui::RegisterPrefabComponent(
        "ProvinceUI", [](Node& node, const ui::PrefabFields& fields) { AddWheel<City::ProvinceUI>(node, fields); });
    ui::RegisterPrefabComponent("CountryUI", [](Node& node, const ui::PrefabFields& fields) {
        auto& wheel = AddWheel<City::CountryUI>(node, fields);
        wheel.provinceNum = fields.Integer("provinceNum").value_or(wheel.provinceNum);
        wheel.cityNum = fields.Integer("cityNum").value_or(wheel.cityNum);
    });
    // The older date picker: its wheels reach one another once all have been made; the confirming behaviour listens
    // to its `button`, else to the button on its own node, and shows the date in the text of the object "ShowData".
    ui::RegisterPrefabComponent(
        "YearUI", [](Node& node, const ui::PrefabFields& fields) { AddWheel<City::YearUI>(node, fields); });
    ui::RegisterPrefabComponent(
        "MonthUI", [](Node& node, const ui::PrefabFields& fields) { AddWheel<City::MonthUI>(node, fields); });
    ui::RegisterPrefabComponent(
        "DayUI", [](Node& node, const ui::PrefabFields& fields) { AddWheel<City::DayUI>(node, fields); });
    ui::RegisterPrefabComponent("SureButton", [](Node& node, const ui::PrefabFields& fields) {
        auto& sure = node.AddComponent<City::SureButton>();
        ui::Button* button = fields.ComponentAt<ui::Button>("button");
        if (!button) button = node.GetComponent<ui::Button>();
        if (button) sure.ConfirmOn(*button);
    });
    ui::RegisterPrefabComponent("City", [](Node& node, const ui::PrefabFields& fields) {
        auto& picker = node.AddComponent<City::City>();
        picker.m_view1 = fields.ComponentAt<ui::SnapList>("view1");
        picker.m_view2 = fields.ComponentAt<ui::SnapList>("view2");
        picker.m_original1 = fields.ComponentAt<City::ListItemUI>("original1");
        picker.m_original2 = fields.ComponentAt<City::ListItemUI>("original2");
    });
}

}  // namespace qv
