#include <gmock/gmock.h>

#include "app/ui_kit/pickers/birthday.h"
#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/ui_prefab.h"
#include "picker_fixture.h"

namespace qv::City {
namespace {

/// The built-in templates, centred on a screen of 400 by 300: the wheels stand 200 high from y 40, 100 apart. The
/// wheels glide no further than dragged, so that a drag picks a row for certain.
class PickerTemplates : public PickerTest {
protected:
    PickerTemplates() {
        RegisterUiKitPrefabs();
        LanguageUtils::SetLanguageType(SystemLanguage::English);
    }

    void Load(const char* name) {
        Node* panel = ui::LoadUiPrefab(name, &canvas->GetNode());
        ASSERT_TRUE(panel);
        for (ui::SnapList* wheel : panel->GetComponentsInChildren<ui::SnapList>()) wheel->inertia = false;
        // The first wheel's middle: 12 in from the panel's left edge, and half a wheel.
        firstMiddle = 200 - ui::RectTransform::Of(*panel)->Size().x / 2 + 12 + 48;
        test::StepFrames(2);
    }

    void Turn(int column, int rows) const { TurnWheelAt(firstMiddle + 100.0f * column, 40, rows); }

    float firstMiddle = 0;
};

TEST_F(PickerTemplates, TheBirthdayTemplateIsAWorkingPicker) {
    Load("UIPrefabs/BirthdayPicker");
    EXPECT_EQ(Birthday::getBirthday(*Birthday::Singleton()), "2000-Jan.-1");
    Turn(0, -2);
    Turn(1, 7);
    Turn(2, 4);
    EXPECT_EQ(Birthday::getBirthday(*Birthday::Singleton()), "1998-Aug.-5");
}

TEST_F(PickerTemplates, TheRegionTemplateIsAWorkingPicker) {
    Load("UIPrefabs/CityPicker");
    Turn(0, 1);
    Turn(1, 1);
    EXPECT_EQ(City::getCity(*City::Singleton()), "天津-河东");
}

}  // namespace
}  // namespace qv::City
