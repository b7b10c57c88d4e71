#include <gmock/gmock.h>

#include "app/i18n/language_relation.h"
#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "core/helpers/language_utils.h"
#include "picker_fixture.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"

namespace qv::City {
namespace {

class Birthdays : public PickerTest {
protected:
    ~Birthdays() override { G11NUtils::Reset(); }

    /// The picker of an edition of that language.
    void Make(SystemLanguage language) {
        LanguageUtils::SetLanguageType(language);
        G11NUtils::IsChineseEditionNew();
        G11NUtils::RecordKind() = static_cast<int32_t>(language);
        Node& panel = Place("Birthday", {0, 0}, {400, 300}).GetNode();
        picker = &panel.AddComponent<Birthday>();
        picker->m_view1 = &Wheel(panel, 0, "Year", picker->m_original1);
        picker->m_view2 = &Wheel(panel, 1, "Month", picker->m_original2);
        picker->m_view3 = &Wheel(panel, 2, "Day", picker->m_original3);
        test::StepFrames(2);
    }

    static std::string Shown() { return Birthday::getBirthday(*Birthday::Singleton()); }
    int Days() const { return static_cast<int>(picker->m_list3.size()) - 4; }

    Birthday* picker = nullptr;
};

TEST_F(Birthdays, DraggedWheelsFollowTheYearAndMonthAndReadBackAsShown) {
    Make(SystemLanguage::English);
    // The start move puts row 80 at the top, so the middle row, the snap point, holds 2000; the months and days have
    // been rebuilt for it.
    EXPECT_EQ(Shown(), "2000-Jan.-1");
    EXPECT_EQ(picker->m_list2.size(), 16u);
    EXPECT_EQ(Days(), 31);

    Turn(1, 1);
    EXPECT_EQ(Shown(), "2000-Feb.-1");
    EXPECT_EQ(Days(), 29);

    // Twelve months again: the month wheel keeps its place, and the days follow it.
    Turn(0, 23);
    EXPECT_EQ(Shown(), "2023-Feb.-1");
    EXPECT_EQ(Days(), 28);

    Turn(0, -25);
    Turn(1, 6);
    Turn(2, 4);
    EXPECT_EQ(Shown(), "1998-Aug.-5");
    const Birthday::Choice choice = *Birthday::Singleton();
    EXPECT_EQ(Birthday::getBirthdayYear(choice), "1998");
    EXPECT_EQ(Birthday::getBirthdayMonth(choice), "Aug.");
    EXPECT_EQ(Birthday::getBirthdayDay(choice), "5");

    // The lobby's scripts read the same through Util.
    lua::State lua(lua::StateType::Application);
    lua::Binder binder(lua);
    BindUiKit(binder);
    lua.Run("function probe() return Luvrak.Util.GetBirthday() .. '|' .. Luvrak.Util.getBirthdayMonth() end", "=test");
    EXPECT_EQ(lua::Ref::Global(lua, "probe").Call<std::string>(), "1998-Aug.-5|Aug.");

    // The panel's end leaves its last choice to the scripts, without reaching the destroyed picker.
    picker->GetNode().Destroy();
    test::StepFrames(1);
    EXPECT_EQ(Shown(), "1998-Aug.-5");
}

TEST_F(Birthdays, TheChineseFormMarksEachPartAndTheSingleGettersDropTheMarks) {
    Make(SystemLanguage::Chinese);
    Turn(0, -2);
    Turn(1, 7);
    Turn(2, 4);
    EXPECT_EQ(Shown(), "1998年-8月-5日");
    const Birthday::Choice choice = *Birthday::Singleton();
    EXPECT_EQ(Birthday::getBirthdayYear(choice), "1998");
    EXPECT_EQ(Birthday::getBirthdayMonth(choice), "8");
    EXPECT_EQ(Birthday::getBirthdayDay(choice), "5");
}

TEST_F(Birthdays, TodayEndsTheMonthsAndDaysOfTheCurrentYear) {
    Make(SystemLanguage::English);
    Turn(0, 26);
    EXPECT_EQ(Birthday::getBirthdayYear(*Birthday::Singleton()), "2026");
    EXPECT_EQ(picker->m_list2.size(), 7u + 4) << "January to July";
    Turn(1, 6);
    EXPECT_EQ(Days(), 10) << "July up to today, the 10th";
    // From July back to June the day wheel goes back to its start.
    Turn(2, 5);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "6");
    Turn(1, -1);
    EXPECT_EQ(Days(), 30);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "1");
}

TEST_F(Birthdays, InAPastYearALateDayGoesBackToTheStartAndAnEarlyOneStays) {
    Make(SystemLanguage::English);
    // 2000, January; day 10 stays when February comes.
    Turn(2, 9);
    Turn(1, 1);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "10");
    // Day 28 goes back to 1 when March comes.
    Turn(2, 18);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "28");
    Turn(1, 1);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "1");
    // Into the current month's number, July, the days start again whatever was chosen.
    Turn(2, 2);
    Turn(1, 4);
    EXPECT_EQ(Birthday::getBirthdayDay(*Birthday::Singleton()), "1");
}

TEST_F(Birthdays, RowsShrinkAndFadeWithTheirDistanceFromTheSnapPoint) {
    Make(SystemLanguage::English);
    // Rows two away, 80 units, are drawn at 1 - 80 / 720.
    ui::SnapList& days = *picker->m_view3;
    days.UpdateSnapDistances();
    for (int k = 0; k < days.ShownCount(); ++k) {
        const ui::SnapList::ShownRow shown = days.Shown(k);
        const float expected = std::clamp(1 - std::abs(shown.distance) / 720, 0.4f, 1.0f);
        const Node& button = shown.row->GetNode().GetComponent<ListItemUI>()->m_buttonUI->GetNode();
        EXPECT_FLOAT_EQ(button.LocalScale().x, expected);
        EXPECT_FLOAT_EQ(button.GetComponent<ui::CanvasGroup>()->Alpha(), expected);
    }
}

}  // namespace
}  // namespace qv::City
