/*
 * Reads the table of place names once and builds from it the lists for both kinds of region
 * picker. Read groups the tab-separated lines into provinces, cities and counties, and the list
 * builders add spacers or markers around the names. These additions are part of the indexing: a
 * position in one list selects the list of the next level, so a change to the padding in one
 * builder has to be matched in the others of its generation.
 */
#include "app/ui_kit/pickers/place_names.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::City {
namespace {

constexpr const char* kTwoSpaces = "  ";
constexpr const char* kOneSpace = " ";
constexpr const char* kMarker = "--";

/// What the county wheel offers for a city without counties: blanks, one of which is then the choice. The lists have
/// always differed in length and marker by place, and the wheels' positions depend on them.
std::vector<std::string> BlankList(const ProvinceNames& province, const CityNames& city) {
    // The middle row never rests on the first or last entry, so three entries leave only index 1
    // as the choice, while four leave 1 and 2.
    if (city.name == "嘉峪关") return std::vector<std::string>(3, kMarker);
    if (province.name == "海南") return std::vector<std::string>(3);
    return std::vector<std::string>(4);
}

std::vector<ProvinceNames> Read() {
    std::vector<ProvinceNames> provinces;
    const auto text = ReadTextFile(ContentFolder() / "tables" / "PlaceNames.tsv");
    if (!text) {
        LogService::LogError("The place names cannot be read");
        return provinces;
    }
    const auto lines = SplitLines(*text);
    // A note and the column names come first.
    for (size_t k = 2; k < lines.size(); ++k) {
        const auto columns = SplitText(lines[k], "\t");
        // Lines without exactly three columns are passed over.
        if (columns.size() != 3) continue;
        // Only the last province is compared, so the lines of one province must follow one
        // another; a name that came up again later would open a second entry.
        if (provinces.empty() || provinces.back().name != columns[0]) provinces.push_back({std::string(columns[0])});
        CityNames city{std::string(columns[1])};
        for (const auto county : SplitNonEmpty(columns[2], "|")) city.counties.emplace_back(county);
        provinces.back().hasCounties |= !city.counties.empty();
        provinces.back().cities.push_back(std::move(city));
    }
    return provinces;
}

}  // namespace

const std::vector<ProvinceNames>& PlaceNames() {
    static const std::vector<ProvinceNames> names = Read();
    return names;
}

std::vector<std::string> NewerProvinceList() {
    std::vector<std::string> list(2, kTwoSpaces);
    for (const ProvinceNames& province : PlaceNames()) list.push_back(province.name);
    list.insert(list.end(), 2, kOneSpace);
    return list;
}

std::vector<std::vector<std::string>> NewerCityTable() {
    const auto& provinces = PlaceNames();
    // Two lists for the two leading spacers put province k at index k + 2, as in
    // NewerProvinceList.
    std::vector<std::vector<std::string>> table(2, {kTwoSpaces});
    for (size_t k = 0; k < provinces.size(); ++k) {
        std::vector<std::string> list(2, kTwoSpaces);
        for (const CityNames& city : provinces[k].cities) list.push_back(city.name);
        // The last province closes with two spaces, as the province list's spacers do not.
        list.insert(list.end(), 2, k + 1 == provinces.size() ? kTwoSpaces : kOneSpace);
        table.push_back(std::move(list));
    }
    table.insert(table.end(), 2, {kTwoSpaces});
    return table;
}

std::vector<std::string> OlderProvinceList() {
    std::vector<std::string> list{kMarker};
    for (const ProvinceNames& province : PlaceNames()) list.push_back(province.name);
    list.emplace_back();
    return list;
}

std::vector<std::vector<std::string>> OlderCityTable() {
    // Index 0 answers to the marker of OlderProvinceList, so province k is at k + 1; that list's
    // closing empty text has no entry here.
    std::vector<std::vector<std::string>> table{{kMarker}};
    for (const ProvinceNames& province : PlaceNames()) {
        std::vector<std::string> list{kMarker};
        for (const CityNames& city : province.cities) list.push_back(city.name);
        list.emplace_back();
        table.push_back(std::move(list));
    }
    return table;
}

std::vector<std::vector<std::vector<std::string>>> OlderCountyTable() {
    const std::vector<std::string> marker{kMarker};
    std::vector<std::vector<std::vector<std::string>>> table{{marker}};
    for (const ProvinceNames& province : PlaceNames()) {
        std::vector<std::vector<std::string>> lists;
        if (province.hasCounties) {
            // This answers to the marker that opens the city list, so city j has its counties at j
            // + 1.
            lists.push_back(marker);
            for (const CityNames& city : province.cities) {
                if (city.counties.empty()) {
                    lists.push_back(BlankList(province, city));
                    continue;
                }
                std::vector<std::string> list{kMarker};
                list.insert(list.end(), city.counties.begin(), city.counties.end());
                list.emplace_back();
                lists.push_back(std::move(list));
            }
        }
        // A province without counties still adds its empty entry, which keeps the later provinces
        // at their indexes.
        table.push_back(std::move(lists));
    }
    return table;
}

}  // namespace qv::City
