#include "app/ui_kit/ui_kit_prefabs.h"

#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {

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
    ui::RegisterPrefabComponent("City", [](Node& node, const ui::PrefabFields& fields) {
        auto& picker = node.AddComponent<City::City>();
        picker.m_view1 = fields.ComponentAt<ui::SnapList>("view1");
        picker.m_view2 = fields.ComponentAt<ui::SnapList>("view2");
        picker.m_original1 = fields.ComponentAt<City::ListItemUI>("original1");
        picker.m_original2 = fields.ComponentAt<City::ListItemUI>("original2");
    });
}

}  // namespace qv
