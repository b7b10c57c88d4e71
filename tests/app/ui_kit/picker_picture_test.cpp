#include <gmock/gmock.h>

#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/ui_picture_test.h"
#include "picker_fixture.h"

namespace qv::City {
namespace {

/// The pickers drawn, after real drags: the chosen rows sit on the pale band, full size; the rows around them shrink
/// and fade with their distance.
class PickerPictures : public ui::UiPictureTest {
protected:
    Node& Panel() {
        ui::RectTransform& panel = PlaceIn(canvas->GetNode(), "Panel", {0, 0}, {480, 420});
        panel.GetNode().AddComponent<ui::Image>().SetColor({0.3f, 0.35f, 0.45f, 1});
        return panel.GetNode();
    }

    /// The darkest pixel in the band of the wheel in `column`: text is drawn there.
    float InkInBand(int column) const {
        float darkest = 1;
        for (int x = column * 100 + 10; x < column * 100 + 86; ++x) {
            for (int y = 132; y < 168; ++y) darkest = std::min(darkest, At(x, y).r / 255.0f);
        }
        return darkest;
    }

    FixedToday today;
};

TEST_F(PickerPictures, TheDatePickerShowsTheDraggedDateOnItsBand) {
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    Node& panel = Panel();
    auto& picker = panel.AddComponent<Birthday>();
    picker.m_view1 = &MakeWheel(panel, 0, "Year", picker.m_original1);
    picker.m_view2 = &MakeWheel(panel, 1, "Month", picker.m_original2);
    picker.m_view3 = &MakeWheel(panel, 2, "Day", picker.m_original3);
    test::StepFrames(2);
    TurnWheel(0, -2);
    TurnWheel(1, 7);
    TurnWheel(2, 4);
    EXPECT_EQ(Birthday::getBirthday(*Birthday::Singleton()), "1998-Aug.-5");
    ShootAndKeep();
    for (int column = 0; column < 3; ++column) EXPECT_LT(InkInBand(column), 0.4f) << column;
    // Beside the wheels, only the panel.
    EXPECT_THAT(At(440, 150), test::IsColor(Color(0.3f, 0.35f, 0.45f, 1), 8));
}

TEST_F(PickerPictures, TheRegionPickerShowsTheProvinceAndItsCity) {
    Node& panel = Panel();
    auto& picker = panel.AddComponent<City>();
    picker.m_view1 = &MakeWheel(panel, 0, "Province", picker.m_original1);
    picker.m_view2 = &MakeWheel(panel, 1, "CityRow", picker.m_original2);
    test::StepFrames(2);
    TurnWheel(0, 2);
    TurnWheel(1, 3);
    EXPECT_EQ(City::getCity(*City::Singleton()), "河北-邯郸");
    ShootAndKeep();
    for (int column = 0; column < 2; ++column) EXPECT_LT(InkInBand(column), 0.4f) << column;
}

}  // namespace
}  // namespace qv::City
