#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/pickers/list_item.h"

namespace qv::City {

/// A region picker of two wheels, province and city. Turning the province wheel fills the city wheel with that
/// province's cities, from the top. It raises nothing: scripts ask the picker made last (`Util.GetCity`).
class City final : public Behaviour {
public:
    /// The names at the two snapped rows, each none while its wheel has none.
    struct Choice {
        std::optional<std::string> province, city;
    };

    /// The choice of the picker made last, or, once it is gone, the last choice that it showed; none before any
    /// picker was made. The picker itself is never reached after its panel is destroyed.
    static std::optional<Choice> Singleton();

    Handle<ui::SnapList> m_view1, m_view2;
    /// The row templates of the province and city wheels; only their names are used.
    Handle<ListItemUI> m_original1, m_original2;
    std::vector<ListItemData> m_list1, m_list2;
    std::vector<std::vector<std::string>> citys;
    int previousSnapNearestItemIndex = -1;

    /// The province, "-" and the city; empty while either wheel has no snapped row.
    static std::string getCity(const Choice& choice);
    static std::string getProvinceName(const Choice& choice);
    static std::string getCityName(const Choice& choice);
    Choice Current() const;

    /// Fills `citys` and starts the city wheel on city list 0.
    void InitCity();
    /// Fills the city wheel with the cities of that entry of the province list. An index that selects no list, such
    /// as the -1 of a wheel without a snapped row, changes nothing.
    void ChangeCity(int provinceIndex);

    ui::RectTransform* OnUpdate1(ui::SnapList& view, int index);
    ui::RectTransform* OnUpdate2(ui::SnapList& view, int index);

private:
    void OnCreate() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    std::shared_ptr<Choice> choice_ = std::make_shared<Choice>();
};

}  // namespace qv::City
