/*
 * Checks two generations of place-name tables against each other and against fixed counts, then
 * the province and city wheels that are filled from such names. The tables are parallel lists: a
 * province's index selects its cities, and in the older set a city's index selects its counties,
 * so the tests watch sizes and spacers closely. The picker tests turn the wheels and read the
 * chosen names through static getters on a shared choice.
 */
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
    // The 34 provinces have two spacers on each side here, making 38, but one on each side in the
    // older list, making 36. A province's newer index is therefore its older index plus one.
    ASSERT_EQ(provinces.size(), 38u);
    EXPECT_EQ(cities.size(), provinces.size());
    EXPECT_THAT(cities[0], ElementsAre("  "));
    EXPECT_THAT(cities[37], ElementsAre("  "));
    EXPECT_EQ(provinces[2], "北京");
    EXPECT_THAT(std::vector(cities[2].begin(), cities[2].begin() + 4), ElementsAre("  ", "  ", "东城", "西城"));
    // The closing spacers differ in width, one space for Beijing and two for Macau, so code cannot
    // recognise them by one fixed text.
    EXPECT_THAT(std::vector(cities[2].end() - 2, cities[2].end()), ElementsAre(" ", " "));
    EXPECT_THAT(std::vector(cities[35].end() - 2, cities[35].end()), ElementsAre("  ", "  ")) << "Macau closes so";

    const auto older = OlderProvinceList();
    const auto olderCities = OlderCityTable();
    const auto counties = OlderCountyTable();
    ASSERT_EQ(older.size(), 36u);
    // One less than the provinces: the empty closing entry at index 35 has neither a city list nor
    // a county list.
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
        // County lists have an entry for the opening marker and one for each city, but none for
        // the closing marker. Hebei's 11 cities make 13 older entries and 12 county lists.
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

TEST(PlaceNameTables, EveryProvinceHasItsCountsOfCitiesAndCountyListsAndTheSpacersThatGoWithThem) {
    // Counts leave out spacers and markers. Where counties exist, withNames and blank add up to
    // cities, as 13 + 4 = 17 for Hubei; counties is the sum of names over all of the province's
    // lists.
    struct Province {
        const char* name;
        size_t cities;
        /// -1 for a province whose county list is empty.
        int withNames, blank, counties;
    };
    // Older index k is row k - 1.
    constexpr Province kProvinces[] = {
        {"北京", 16, -1, -1, -1},   {"天津", 16, -1, -1, -1}, {"河北", 11, 11, 0, 171}, {"山西", 11, 11, 0, 119},
        {"内蒙古", 12, 12, 0, 101}, {"辽宁", 14, 14, 0, 100}, {"吉林", 9, 9, 0, 60},    {"黑龙江", 13, 13, 0, 128},
        {"上海", 18, -1, -1, -1},   {"江苏", 13, 13, 0, 104}, {"浙江", 11, 11, 0, 90},  {"安徽", 16, 16, 0, 105},
        {"福建", 9, 9, 0, 85},      {"江西", 11, 11, 0, 98},  {"山东", 17, 17, 0, 140}, {"河南", 18, 17, 1, 157},
        {"湖北", 17, 13, 4, 99},    {"湖南", 14, 14, 0, 122}, {"广东", 21, 19, 2, 121}, {"广西", 14, 14, 0, 109},
        {"海南", 19, 1, 18, 4},     {"重庆", 41, -1, -1, -1}, {"四川", 21, 21, 0, 180}, {"贵州", 9, 9, 0, 88},
        {"云南", 16, 16, 0, 129},   {"西藏", 7, 7, 0, 73},    {"陕西", 10, 10, 0, 107}, {"甘肃", 14, 13, 1, 86},
        {"青海", 8, 8, 0, 43},      {"宁夏", 5, 5, 0, 22},    {"新疆", 19, 14, 5, 94},  {"台湾", 23, -1, -1, -1},
        {"香港", 18, -1, -1, -1},   {"澳门", 7, -1, -1, -1},
    };
    const auto provinces = OlderProvinceList();
    const auto cities = OlderCityTable();
    const auto newer = NewerCityTable();
    const auto counties = OlderCountyTable();
    ASSERT_EQ(provinces.size(), std::size(kProvinces) + 2);
    ASSERT_EQ(counties.size(), std::size(kProvinces) + 1);
    // The loop below starts at province 1, so the entries of the opening marker's list are added
    // here.
    size_t newerEntries = 0, olderEntries = 0, countyEntries = counties[0].front().size();
    for (const auto& list : newer) newerEntries += list.size();
    for (const auto& list : cities) olderEntries += list.size();
    for (size_t k = 1; k < provinces.size() - 1; ++k) {
        const Province& expected = kProvinces[k - 1];
        EXPECT_EQ(provinces[k], expected.name);
        EXPECT_EQ(cities[k].size(), expected.cities + 2) << expected.name;
        EXPECT_EQ(newer[k + 1].size(), expected.cities + 4) << expected.name;
        if (expected.withNames < 0) {
            EXPECT_TRUE(counties[k].empty()) << expected.name;
            continue;
        }
        // This has to stop the test on failure, since the loop uses the same index to read the
        // city names.
        ASSERT_EQ(counties[k].size(), expected.cities + 1) << expected.name;
        int withNames = 0, blank = 0, names = 0;
        for (size_t city = 1; city < counties[k].size(); ++city) {
            const auto& list = counties[k][city];
            countyEntries += list.size();
            // A list with names opens with "--" and closes with an empty text. Three "--" fail the
            // second condition and a list of empty texts the first, so both count as blank.
            if (list.front() == "--" && list.back().empty()) {
                ++withNames;
                names += static_cast<int>(list.size()) - 2;
                continue;
            }
            ++blank;
            // The blank lists are three empty texts in Hainan, three markers for Jiayuguan and four empty texts else.
            const std::string& name = cities[k][city];
            // The name is tested first, then the province: k is 21 for Hainan, the 21st row of the
            // table above.
            const std::vector<std::string> expectedBlank = name == "嘉峪关" ? std::vector<std::string>(3, "--")
                                                           : k == 21        ? std::vector<std::string>(3)
                                                                            : std::vector<std::string>(4);
            EXPECT_EQ(list, expectedBlank) << name;
        }
        EXPECT_EQ(withNames, expected.withNames) << expected.name;
        EXPECT_EQ(blank, expected.blank) << expected.name;
        EXPECT_EQ(names, expected.counties) << expected.name;
    }
    // 498 cities, four spacers for each of 34 provinces (136) and one entry for each of the four
    // spacer provinces. The older total is 498 + 68 + 1 = 567.
    EXPECT_EQ(newerEntries, 638u);
    EXPECT_EQ(olderEntries, 567u);
    // 2735 names, two markers in each of 328 lists (656), 105 entries in blank lists and the one
    // counted at the start.
    EXPECT_EQ(countyEntries, 3497u);
    EXPECT_EQ(newer[23].size(), 45u) << "Chongqing's is the longest list";
    EXPECT_EQ(counties[3][6].size(), 26u) << "Baoding's 24 counties between the markers";
}

// Builds a picker with two wheels and steps the first frames, so that each test starts with a
// choice already made.
class Cities : public PickerTest {
protected:
    Cities() {
        Node& panel = Place("City", {0, 0}, {400, 300}).GetNode();
        picker = &panel.AddComponent<City>();
        // The wheels are attached before any frame is stepped, so the picker has them when it
        // first runs.
        picker->m_view1 = &Wheel(panel, 0, "Province", picker->m_original1);
        picker->m_view2 = &Wheel(panel, 1, "CityRow", picker->m_original2);
        test::StepFrames(2);
    }

    // Copies the shared choice at each call and does not go through the picker, so it can still be
    // used after the panel is destroyed.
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
    // The wheel stood on its fourth name, and a kept row would give another city; 和平 is the first
    // name in Tianjin's list.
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
    // The province list has 38 entries, so 38 is the first index past its end, and -1 means that
    // no row is snapped. Both leave the city list as it was.
    picker->ChangeCity(38);
    EXPECT_EQ(picker->m_list2.size(), before);
    // A city index of a longer list, read against a shorter one, gives an empty name.
    Turn(1, 14);
    // Only the two spacers and the first city remain, while the choice still points at the
    // fifteenth. The joined name is then empty as a whole, not a province with a bare hyphen.
    picker->m_list2.erase(picker->m_list2.begin() + 3, picker->m_list2.end());
    EXPECT_EQ(City::getCityName(Chosen()), "");
    EXPECT_EQ(City::getCity(Chosen()), "");
}

}  // namespace
}  // namespace qv::City
