#include <gmock/gmock.h>

#include "app/ui_kit/pickers/drag_date.h"
#include "app/ui_kit/pickers/drag_region.h"
#include "picker_fixture.h"

namespace qv::City {
namespace {

/// Wheels of 100 by 120 side by side from (0, 100), each with three labels, under real mouse drags.
class DragWheels : public PickerTest {
protected:
    template <class Wheel>
    Wheel& Make(int column, Node* parent = nullptr) {
        ui::RectTransform& view = Place("Wheel" + std::to_string(column), {column * 100.0f, 100}, {100, 120}, parent);
        view.GetNode().AddComponent<ui::Image>();
        Wheel& wheel = view.GetNode().AddComponent<Wheel>();
        Handle<ui::Text>* labels[] = {&wheel.text1, &wheel.text2, &wheel.text3};
        for (int row = 0; row < 3; ++row) {
            auto& text =
                Place("Row", {0, 80.0f - row * 40}, {100, 40}, &view.GetNode()).GetNode().AddComponent<ui::Text>();
            *labels[row] = &text;
        }
        return wheel;
    }

    /// Presses on the wheel in `column` and moves by each of `moves` (pixels up the screen) in a frame of its own. A
    /// few slow moves first start the drag, and two after it let the wheel judge the last fast ones.
    static void Swipe(int column, std::vector<float> moves) {
        Vector2 at{column * 100.0f + 50, 160};
        MoveTo(at);
        Press();
        std::vector<float> all{3, 3, 3, 3};
        all.insert(all.end(), moves.begin(), moves.end());
        all.insert(all.end(), {1, 1});
        for (const float move : all) {
            at.y += move;
            MoveTo(at);
        }
        Release();
    }

    static std::vector<std::string> Rows(const DragWheel& wheel) {
        return {wheel.text1->GetText(), wheel.text2->GetText(), wheel.text3->GetText()};
    }
};

using ::testing::ElementsAre;

TEST_F(DragWheels, TheDateWheelsStartOnLastYearAndStopAtToday) {
    YearUI& year = Make<YearUI>(0);
    MonthUI& month = Make<MonthUI>(1);
    DayUI& day = Make<DayUI>(2);
    ui::Text& shown = Place("ShowData", {300, 0}, {100, 40}).GetNode().AddComponent<ui::Text>();
    SureButton& sure = Place("Sure", {300, 50}, {100, 40}).GetNode().AddComponent<SureButton>();
    test::StepFrames(2);
    EXPECT_THAT(Rows(year), ElementsAre("2024", "2025", "2026"));
    EXPECT_THAT(Rows(month), ElementsAre("1", "2", "3"));
    EXPECT_THAT(Rows(day), ElementsAre("1", "2", "3"));
    sure.ClickSure();
    EXPECT_EQ(shown.GetText(), "年-月-日:2025-2-2");

    // 6 pixels a frame do not move the year wheel, 8 do; it goes no further than this year, and a step past it sends
    // the month and day wheels back.
    Swipe(0, {6, 6, 6});
    EXPECT_EQ(year.t2, 2025);
    Swipe(0, {8});
    EXPECT_THAT(Rows(year), ElementsAre("2025", "2026", "--"));
    month.Set(4, 5, 6);
    Swipe(0, {8});
    EXPECT_EQ(year.t2, 2026);
    EXPECT_EQ(month.t2, 2);

    // In this year January is the first month: one step down, then none.
    Swipe(1, {-6});
    EXPECT_THAT(Rows(month), ElementsAre("--", "1", "2"));
    Swipe(1, {-6, -6});
    EXPECT_EQ(month.t2, 1);
}

TEST_F(DragWheels, TheDaysFollowTheMonthsLengthAndFourPixelsAFrameAreTooSlow) {
    YearUI& year = Make<YearUI>(0);
    Make<MonthUI>(1);
    DayUI& day = Make<DayUI>(2);
    test::StepFrames(2);
    // 2025: January the 31st, then February, which cannot hold it.
    Swipe(1, {-5});
    EXPECT_EQ(MonthUI::Instance()->t2, 1);
    Swipe(2, {4, 4, 4});
    EXPECT_EQ(day.t2, 2);
    Swipe(2, {-5, -5});
    EXPECT_THAT(Rows(day), ElementsAre("30", "31", "1"));
    Swipe(1, {5});
    EXPECT_THAT(Rows(day), ElementsAre("1", "2", "3"));
    EXPECT_EQ(year.t2, 2025);
}

TEST_F(DragWheels, TheProvinceWheelSendsTheCityWheelToItsCities) {
    CityUI& city = Make<CityUI>(1);
    ProvinceUI& province = Make<ProvinceUI>(0);
    CountryUI& county = Make<CountryUI>(2);
    county.provinceNum = 9;
    test::StepFrames(2);
    EXPECT_THAT(Rows(province), ElementsAre("--", "北京", "天津"));
    EXPECT_THAT(Rows(county), ElementsAre("", "", "")) << "Shanghai has no counties";
    Swipe(0, {-6});
    EXPECT_THAT(Rows(province), ElementsAre("--", "北京", "天津"));
    Swipe(1, {6, 6});
    EXPECT_EQ(city.t2, 3);
    // A slow drag over the province steps nothing, yet sends the cities back to the top.
    Swipe(0, {2});
    EXPECT_THAT(Rows(city), ElementsAre("--", "东城", "西城"));
    Swipe(0, {6});
    EXPECT_THAT(Rows(province), ElementsAre("北京", "天津", "河北"));
    EXPECT_THAT(Rows(city), ElementsAre("--", "和平", "河东"));
    Swipe(0, std::vector<float>(40, 6));
    EXPECT_THAT(Rows(province), ElementsAre("香港", "澳门", ""));

    // A city without counties offers blanks, and they stay put.
    county.provinceNum = 21;
    county.cityNum = 10;
    county.ShowCountryName();
    Swipe(2, {6, 6});
    EXPECT_THAT(Rows(county), ElementsAre("", "", ""));
    EXPECT_EQ(county.t2, 1);
}

}  // namespace
}  // namespace qv::City
