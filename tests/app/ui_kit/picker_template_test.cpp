/*
 * Builds the date and region pickers from templates, turns them with simulated mouse drags and
 * compares the resulting text. The first two tests load built-in templates by name; the last two
 * describe the older wheels in JSON and check that their text fields point at the right nodes. The
 * wheels are reached through static instances, which the tests read once a template has been
 * built.
 */
#include <gmock/gmock.h>

#include "app/i18n/language_behaviour.h"
#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/pickers/drag_date.h"
#include "app/ui_kit/pickers/drag_region.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "picker_fixture.h"

namespace qv::City {
namespace {

/// The built-in templates, centred on a screen of 400 by 300: the wheels stand 200 high from y 40, 100 apart. The
/// wheels glide no further than dragged, so that a drag picks a row for certain.
class PickerTemplates : public PickerTest {
protected:
    // Both registrations come before any template is loaded. The language is set as well because
    // the expected dates contain English month names such as "Aug.".
    PickerTemplates() {
        RegisterUiKitPrefabs();
        RegisterLanguageBehaviour();
        LanguageUtils::SetLanguageType(SystemLanguage::English);
    }

    // Loads a template under the canvas and works out where its first wheel stands. A panel 320
    // wide, for example, begins at 200 - 160 = 40, which puts the first wheel's middle at 40 + 12
    // + 48 = 100. The method returns void because ASSERT_TRUE needs that.
    void Load(const char* name) {
        Node* panel = ui::LoadUiPrefab(name, &canvas->GetNode());
        ASSERT_TRUE(panel);
        for (ui::SnapList* wheel : panel->GetComponentsInChildren<ui::SnapList>()) wheel->inertia = false;
        // The first wheel's middle: 12 in from the panel's left edge, and half a wheel.
        firstMiddle = 200 - ui::RectTransform::Of(*panel)->Size().x / 2 + 12 + 48;
        test::StepFrames(2);
    }

    // Hides the fixture's static Turn, whose wheels stand at fixed places. Here the position
    // follows from the loaded panel: with a first middle of 100, column 2 is dragged at x 300.
    void Turn(int column, int rows) const { TurnWheelAt(firstMiddle + 100.0f * column, 40, rows); }

    float firstMiddle = 0;
};

TEST_F(PickerTemplates, TheBirthdayTemplateIsAWorkingPicker) {
    Load("UIPrefabs/BirthdayPicker");
    EXPECT_EQ(Birthday::getBirthday(*Birthday::Singleton()), "2000-Jan.-1");
    Turn(0, -2);
    // Positive rows move to later values, so January plus 7 is August. One drag covers at most
    // four rows, so this turn takes two drags, of 4 and then 3.
    Turn(1, 7);
    Turn(2, 4);
    EXPECT_EQ(Birthday::getBirthday(*Birthday::Singleton()), "1998-Aug.-5");
}

TEST_F(PickerTemplates, TheRegionTemplateIsAWorkingPicker) {
    Load("UIPrefabs/CityPicker");
    // The province is turned first, so that the city row turned next is one of 天津.
    Turn(0, 1);
    Turn(1, 1);
    EXPECT_EQ(City::getCity(*City::Singleton()), "天津-河东");
}

// The older wheels are components of templates too: each finds its three rows, the county wheel its two numbers, and
// the province wheel steers the city wheel made before it.
TEST_F(PickerTemplates, TheOlderRegionWheelsAreMadeFromATemplate) {
    // Doubled braces are literal braces to fmt. The text paths begin with the wheel's own name
    // because they are resolved from the root of the template, not from the node that holds the
    // component. A non-empty `extra` has to start with a comma, since it follows the last field
    // directly.
    const auto wheel = [](const char* name, const char* type, const char* extra) {
        return fmt::format(R"({{"name": "{0}", "size": [100, 120], "image": {{}},
            "components": [{{"type": "{1}", "text1": "{0}/Top", "text2": "{0}/Middle", "text3": "{0}/Bottom"{2}}}],
            "children": [{{"name": "Top", "text": {{}}}}, {{"name": "Middle", "text": {{}}}},
                         {{"name": "Bottom", "text": {{}}}}]}})",
                           name, type, extra);
    };
    const std::string description = fmt::format(R"({{"name": "Wheels", "size": [300, 120], "children": [{}, {}, {}]}})",
                                                wheel("City", "CityUI", ""), wheel("Province", "ProvinceUI", ""),
                                                wheel("County", "CountryUI", R"(, "provinceNum": 3, "cityNum": 1)"));
    Node* wheels = ui::BuildUiPrefab(description, "wheels", &canvas->GetNode());
    ASSERT_NE(wheels, nullptr);
    ProvinceUI* province = ProvinceUI::Instance();
    CityUI* city = CityUI::Instance();
    CountryUI* county = CountryUI::Instance();
    ASSERT_TRUE(province && city && county);
    // Each wheel is checked for a different row, so the three checks together cover text1, text2
    // and text3.
    EXPECT_EQ(province->text2.Get(), ui::PartAt<ui::Text>(*wheels, "Province/Middle"));
    EXPECT_EQ(city->text3.Get(), ui::PartAt<ui::Text>(*wheels, "City/Bottom"));
    EXPECT_EQ(county->text1.Get(), ui::PartAt<ui::Text>(*wheels, "County/Top"));
    EXPECT_EQ(county->provinceNum, 3);
    EXPECT_EQ(county->cityNum, 1);

    test::StepFrames(2);
    EXPECT_FALSE(province->text2.Get()->GetText().empty());
    EXPECT_FALSE(city->text2.Get()->GetText().empty());
    EXPECT_FALSE(county->text2.Get()->GetText().empty());
}

// So are the older date wheels, and the button that confirms their date shows it where the template says.
TEST_F(PickerTemplates, TheOlderDateWheelsAreMadeFromATemplateAndItsButtonConfirms) {
    // The name serves as both node name and component type, so it has to be a registered type such
    // as YearUI.
    const auto wheel = [](const char* name, float x) {
        return fmt::format(R"({{"name": "{0}", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "position": [{1}, 100], "size": [100, 120], "image": {{}},
            "components": [{{"type": "{0}", "text1": "{0}/Top", "text2": "{0}/Middle", "text3": "{0}/Bottom"}}],
            "children": [{{"name": "Top", "text": {{}}}}, {{"name": "Middle", "text": {{}}}},
                         {{"name": "Bottom", "text": {{}}}}]}})",
                           name, x);
    };
    // All anchors and pivots are at the lower left, so positions are plain screen pixels. Sure
    // covers x 300 to 400 and y 0 to 40, clear of the wheels, which start at y 100.
    const std::string description = fmt::format(
        R"({{"name": "Date", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 300],
            "children": [{}, {}, {},
                {{"name": "ShowData", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 0],
                  "size": [300, 40], "text": {{}}}},
                {{"name": "Sure", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [300, 0],
                  "size": [100, 40], "image": {{"raycastTarget": true}},
                  "components": [{{"type": "Button"}}, {{"type": "SureButton"}}]}}]}})",
        wheel("YearUI", 0), wheel("MonthUI", 100), wheel("DayUI", 200));
    Node* date = ui::BuildUiPrefab(description, "date", &canvas->GetNode());
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(YearUI::Instance() && MonthUI::Instance() && DayUI::Instance());
    EXPECT_EQ(MonthUI::Instance()->text2.Get(), ui::PartAt<ui::Text>(*date, "MonthUI/Middle"));
    test::StepFrames(2);
    // The middle row is the chosen one: 2024 above it means 2025, and day 3 below it means 2. The
    // confirmed text shows the same values.
    EXPECT_EQ(YearUI::Instance()->text1->GetText(), "2024");
    EXPECT_EQ(DayUI::Instance()->text3->GetText(), "3");

    // The centre of the Sure button.
    Click({350, 20});
    test::StepFrames(1);
    EXPECT_EQ(ui::PartAt<ui::Text>(*date, "ShowData")->GetText(), "年-月-日:2025-2-2");
}

}  // namespace
}  // namespace qv::City
