/*
 * Fills three snapping wheels with years, months and days and turns the rows they rest on into a
 * date. Start builds the lists, then LateUpdate watches the snapped rows, rebuilds the lists that
 * depend on a changed year or month, and publishes the choice. The published choice is shared with
 * a static record, so Singleton can still answer after the picker is gone. The static getters work
 * on such a choice alone and need no picker.
 */
#include "app/ui_kit/pickers/birthday.h"

#include <fmt/format.h>

#include "app/i18n/language_relation.h"
#include "app/ui_kit/pickers/today.h"
#include "engine/base/text.h"
#include "engine/ui/snap_list.h"

namespace qv::City {
namespace {

constexpr const char* kSpacer = "  ";
// Both ends are included, and the range must be whole decades: Start's last one begins at 2070,
// since 2070 + 9 is still within 2079.
constexpr int kFirstYear = 1920, kLastYear = 2079;
/// The row that the year wheel starts on: 1998.
constexpr int kStartRow = 80;
/// Units from the snap point at which a row is drawn at half size.
constexpr float kScaleRange = 720;

/// The picker made last, and what it showed when it last looked.
struct Latest {
    // The handle does not keep the picker alive, while the shared pointer does keep the choice.
    Handle<Birthday> picker;
    std::shared_ptr<Birthday::Choice> choice;
};

Latest& TheLatest() {
    static Latest latest;
    return latest;
}

/// The text of the snapped record of a wheel, or none.
std::optional<std::string> Snapped(const Handle<ui::SnapList>& view, const std::vector<ListItemData>& list) {
    // A wheel that is gone counts as one without a snapped row. The index is also checked against
    // the list, which may have become shorter than the wheel's last position.
    const int index = view ? view->SnappedIndex() : -1;
    if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
    return list[index].m_name;
}

// With the mark "月", "5月" gives "5", while the English "May" holds no mark and comes back
// unchanged.
std::string Single(const std::optional<std::string>& text, std::string_view mark) {
    return text ? ReplaceAll(*text, mark, "") : "0";
}

/// Two spacers, the entries, two spacers.
std::vector<ListItemData> Padded(int first, int last, auto text) {
    // An entry stands at list index value - first + 2: for months 1 to 12 that makes 16 records,
    // with January at 2 and December at 13.
    std::vector<ListItemData> list(2, ListItemData(kSpacer));
    for (int value = first; value <= last; ++value) list.emplace_back(text(value));
    list.insert(list.end(), 2, ListItemData(kSpacer));
    return list;
}

int CurrentYear() {
    return static_cast<int>(Today().year());
}

int CurrentMonth() {
    return static_cast<int>(static_cast<unsigned>(Today().month()));
}

int CurrentDay() {
    return static_cast<int>(static_cast<unsigned>(Today().day()));
}

}  // namespace

std::optional<Birthday::Choice> Birthday::Singleton() {
    const Latest& latest = TheLatest();
    // A live picker is read straight from its wheels, so the answer does not wait for the next
    // Publish.
    if (const Birthday* picker = latest.picker.Get()) return picker->Current();
    if (latest.choice) return *latest.choice;
    return std::nullopt;
}

// Both fields are replaced together, so whatever an earlier picker publishes from now on no longer
// reaches Singleton.
void Birthday::OnCreate() {
    TheLatest() = {this, choice_};
}

void Birthday::Start() {
    const int32_t language = G11NUtils::IsChineseEditionNew();
    // Set before any list is built, because the text lambdas below read it to choose between plain
    // numbers and numbers with a Chinese mark.
    _systemEnglishLanguage = language != 6 && language != 41;

    years.clear();
    for (int decade = kFirstYear; decade + 9 <= kLastYear; decade += 10) {
        for (int year = decade; year < decade + 10; ++year) {
            if (year <= CurrentYear()) years.push_back(year);
        }
    }
    const int n = static_cast<int>(years.size());
    // Padded counts positions here, not years, and the lambda turns each position into its year.
    m_list1 = Padded(0, n - 1, [&](int k) {
        return _systemEnglishLanguage ? std::to_string(years[k]) : fmt::format("{}年", years[k]);
    });
    if (ui::SnapList* view = m_view1.Get()) {
        view->Init(n + 4, [this](ui::SnapList& list, int index) { return OnUpdate1(list, index); });
        // List index 80 holds years[78] because of the two spacers, and 1920 + 78 is 1998.
        view->ScrollToRow(kStartRow, 0);
    }
    m_list2.clear();
    for (int month = 1; month <= 12; ++month) m_list2.emplace_back(fmt::format("    {:02}", month));
    if (ui::SnapList* view = m_view2.Get()) {
        view->Init(12, [this](ui::SnapList& list, int index) { return OnUpdate2(list, index); });
    }
    m_list3 =
        Padded(1, 30, [&](int day) { return _systemEnglishLanguage ? std::to_string(day) : fmt::format("{}日", day); });
    if (ui::SnapList* view = m_view3.Get()) {
        view->Init(34, [this](ui::SnapList& list, int index) { return OnUpdate3(list, index); });
    }
    // No wheel has come to rest before its first frame, so that frame replaces both placeholder lists.
    previousYearIndex = -1;
    previousMonthIndex = -1;
    Publish();
}

void Birthday::LateUpdate() {
    for (const Handle<ui::SnapList>* view : {&m_view1, &m_view2, &m_view3}) {
        if (ui::SnapList* wheel = view->Get()) ScaleShownRows(*wheel, kScaleRange);
    }
    const int n = static_cast<int>(years.size());
    const int y = m_view1 ? m_view1->SnappedIndex() : -1;
    const int m = m_view2 ? m_view2->SnappedIndex() : -1;
    // Indexes 2 to n + 1 are the real years, so a wheel resting on a spacer changes nothing. A
    // change of either index is enough to rebuild the days.
    if (y >= 2 && y < n + 2 && !(y == previousYearIndex && m == previousMonthIndex)) {
        const int year = years[y - 2];
        // The days come first because m still refers to the month list on show. ChangeMonth then
        // sends the month wheel to its start; if that gives another snapped row, the next frame
        // sees m differ and rebuilds the days again.
        ChangeDay(year, m + 1);
        previousMonthIndex = m;
        if (y != previousYearIndex) {
            ChangeMonth(year);
            previousYearIndex = y;
        }
    }
    Publish();
}

void Birthday::OnDestroy() {
    Publish();
}

void Birthday::ChangeMonth(int year) {
    const int months = year == CurrentYear() ? CurrentMonth() : 12;
    m_list2 = Padded(1, months, [&](int month) {
        return _systemEnglishLanguage ? std::string(MonthArr[month - 1]) : fmt::format("{}月", month);
    });
    if (ui::SnapList* view = m_view2.Get()) view->SetItemCount(months + 4, true);
}

void Birthday::ChangeDay(int year, int month) {
    // January rests on row 2 and arrives as 3, so taking off 2 gives month 1.
    const int real = month - 2;
    int days = DaysInMonth(year, real);
    const bool thisYear = year == CurrentYear();
    if (thisYear && real == CurrentMonth()) days = CurrentDay();
    // A spacer row is no month: row 0 arrives as 1 and becomes -1, which has no days, and the day
    // list stays as it was.
    if (days == 0) return;
    m_list3 = Padded(1, days,
                     [&](int day) { return _systemEnglishLanguage ? std::to_string(day) : fmt::format("{}日", day); });
    ui::SnapList* view = m_view3.Get();
    if (!view) return;
    // Day 27 stands at list index 28, so the first test catches a wheel resting on the 27th or
    // later.
    const bool toStart =
        view->SnappedIndex() > 27 || (thisYear && real + 1 == CurrentMonth()) || (!thisYear && real == CurrentMonth());
    view->SetItemCount(days + 4, toStart);
}

// Rows are drawn from the list as it is when the wheel asks, which is why the lists are replaced
// before SetItemCount is called.
ui::RectTransform* Birthday::OnUpdate1(ui::SnapList& view, int index) {
    return ProvideRow(view, index, m_list1, m_original1.Get());
}

ui::RectTransform* Birthday::OnUpdate2(ui::SnapList& view, int index) {
    return ProvideRow(view, index, m_list2, m_original2.Get());
}

ui::RectTransform* Birthday::OnUpdate3(ui::SnapList& view, int index) {
    return ProvideRow(view, index, m_list3, m_original3.Get());
}

Birthday::Choice Birthday::Current() const {
    return {Snapped(m_view1, m_list1), Snapped(m_view2, m_list2), Snapped(m_view3, m_list3)};
}

// Writes into the shared object instead of replacing the pointer, since the static record holds
// the same object.
void Birthday::Publish() {
    *choice_ = Current();
}

std::string Birthday::getBirthday(const Choice& choice) {
    if (!choice.year || !choice.month || !choice.day) return {};
    // The marks stay in, so a Chinese choice reads like "1998年-5月-3日"; the getters below give the
    // bare parts.
    return *choice.year + "-" + *choice.month + "-" + *choice.day;
}

std::string Birthday::getBirthdayYear(const Choice& choice) {
    return Single(choice.year, "年");
}

std::string Birthday::getBirthdayMonth(const Choice& choice) {
    return Single(choice.month, "月");
}

std::string Birthday::getBirthdayDay(const Choice& choice) {
    return Single(choice.day, "日");
}

}  // namespace qv::City
