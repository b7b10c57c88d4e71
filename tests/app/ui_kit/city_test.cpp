#include <gmock/gmock.h>

#include "app/ui_kit/pickers/city.h"
#include "app/ui_kit/pickers/place_names.h"
#include "picker_fixture.h"

namespace qv::City {
namespace {

using ::testing::ElementsAre;

TEST(PlaceNameTables, BothGenerationsShareTheNamesAndEveryIndexSelectsTheNextLevel) {
    const auto provinces = NewerProvinceList();
    const auto cities = NewerCityTable();
    ASSERT_EQ(provinces.size(), 38u);
    EXPECT_EQ(cities.size(), provinces.size());
    EXPECT_THAT(cities[0], ElementsAre("  "));
    EXPECT_THAT(cities[37], ElementsAre("  "));
    EXPECT_EQ(provinces[2], "北京");
    EXPECT_THAT(std::vector(cities[2].begin(), cities[2].begin() + 4), ElementsAre("  ", "  ", "东城", "西城"));
    EXPECT_THAT(std::vector(cities[2].end() - 2, cities[2].end()), ElementsAre(" ", " "));
    EXPECT_THAT(std::vector(cities[35].end() - 2, cities[35].end()), ElementsAre("  ", "  ")) << "Macau closes so";

    const auto older = OlderProvinceList();
    const auto olderCities = OlderCityTable();
    const auto counties = OlderCountyTable();
    ASSERT_EQ(older.size(), 36u);
    ASSERT_EQ(olderCities.size(), 35u);
    ASSERT_EQ(counties.size(), 35u);
    EXPECT_EQ(older.front(), "--");
    EXPECT_EQ(older.back(), "");
    int withCounties = 0;
    for (size_t k = 1; k < 35; ++k) {
        // The same names once spacers and markers are gone.
        EXPECT_EQ(std::vector(olderCities[k].begin() + 1, olderCities[k].end() - 1),
                  std::vector(cities[k + 1].begin() + 2, cities[k + 1].end() - 2));
        if (counties[k].empty()) continue;
        ++withCounties;
        EXPECT_EQ(counties[k].size(), olderCities[k].size() - 1) << older[k];
        EXPECT_THAT(counties[k][0], ElementsAre("--"));
    }
    EXPECT_EQ(withCounties, 27);
    // Shijiazhuang's list is framed by the markers.
    const auto& shijiazhuang = counties[3][1];
    EXPECT_EQ(olderCities[3][1], "石家庄");
    EXPECT_EQ(shijiazhuang.front(), "--");
    EXPECT_EQ(shijiazhuang[1], "长安区");
    EXPECT_EQ(shijiazhuang.back(), "");
}

class Cities : public PickerTest {
protected:
    Cities() {
        Node& panel = Place("City", {0, 0}, {400, 300}).GetNode();
        picker = &panel.AddComponent<City>();
        picker->m_view1 = &Wheel(panel, 0, "Province", picker->m_original1);
        picker->m_view2 = &Wheel(panel, 1, "CityRow", picker->m_original2);
        test::StepFrames(2);
    }

    static City::Choice Chosen() { return *City::Singleton(); }

    City* picker = nullptr;
};

TEST_F(Cities, TheCityWheelFollowsTheProvinceFromTheTopAndTheChoiceOutlivesThePanel) {
    EXPECT_EQ(City::getCity(Chosen()), "北京-东城");
    Turn(1, 3);
    EXPECT_EQ(City::getCityName(Chosen()), "丰台");
    // To Tianjin: the city picked before is forgotten.
    Turn(0, 1);
    EXPECT_EQ(City::getProvinceName(Chosen()), "天津");
    EXPECT_EQ(City::getCityName(Chosen()), "和平");
    Turn(1, 1);
    EXPECT_EQ(City::getCity(Chosen()), "天津-河东");

    picker->GetNode().Destroy();
    test::StepFrames(1);
    EXPECT_EQ(City::getCity(Chosen()), "天津-河东");
}

TEST_F(Cities, ANoSnappedIndexOrAStaleOneIsNeverReadOutsideTheRecords) {
    const size_t before = picker->m_list2.size();
    picker->ChangeCity(-1);
    picker->ChangeCity(38);
    EXPECT_EQ(picker->m_list2.size(), before);
    // A city index of a longer list, read against a shorter one, gives an empty name.
    Turn(1, 14);
    picker->m_list2.erase(picker->m_list2.begin() + 3, picker->m_list2.end());
    EXPECT_EQ(City::getCityName(Chosen()), "");
    EXPECT_EQ(City::getCity(Chosen()), "");
}

}  // namespace
}  // namespace qv::City
