#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_kit/pickers/list_item.h"

namespace qv::City {

/// A birthday picker of three wheels, year, month and day, that offers no date after today. It raises nothing:
/// scripts ask the picker made last for its choice (`Util.GetBirthday` and its siblings).
///
/// Each wheel shows two spacer rows, the real entries in ascending order, and two spacer rows; the snapped row is
/// the choice. Moving the year rebuilds the months (the current year offers the months up to this one), and moving
/// the year or the month rebuilds the days.
class Birthday final : public Behaviour {
public:
    /// The texts of the three snapped rows, each none while its wheel has no snapped row.
    struct Choice {
        std::optional<std::string> year, month, day;
    };

    /// The choice of the picker made last, or, once it is gone, the last choice that it showed; none before any
    /// picker was made. The picker itself is never reached after its panel is destroyed.
    static std::optional<Choice> Singleton();

    Handle<ui::SnapList> m_view1, m_view2, m_view3;
    /// The row templates of the three wheels; only their names are used.
    Handle<ListItemUI> m_original1, m_original2, m_original3;

    std::vector<ListItemData> m_list1, m_list2, m_list3;
    std::vector<int> years;
    int previousYearIndex = -1;
    int previousMonthIndex = -1;
    static constexpr std::array<const char*, 12> MonthArr = {"Jan.", "Feb.", "March", "April", "May",  "June",
                                                             "July", "Aug.", "Sep.",  "Oct.",  "Nov.", "Dec."};
    bool _systemEnglishLanguage = false;

    /// The three snapped texts joined by "-"; empty while a wheel has no snapped row.
    static std::string getBirthday(const Choice& choice);
    /// "0" while the wheel has no snapped row, else its text without "年", "月" or "日".
    static std::string getBirthdayYear(const Choice& choice);
    static std::string getBirthdayMonth(const Choice& choice);
    static std::string getBirthdayDay(const Choice& choice);
    Choice Current() const;

    void ChangeMonth(int year);
    /// `month` is the month wheel's snapped row plus 1: January is 3 and December 14.
    void ChangeDay(int year, int month);

    ui::RectTransform* OnUpdate1(ui::SnapList& view, int index);
    ui::RectTransform* OnUpdate2(ui::SnapList& view, int index);
    ui::RectTransform* OnUpdate3(ui::SnapList& view, int index);

private:
    void OnCreate() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Publish();

    std::shared_ptr<Choice> choice_ = std::make_shared<Choice>();
};

}  // namespace qv::City
