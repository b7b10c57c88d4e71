#pragma once

#include <string>
#include <vector>

namespace qv::City {

/// One city-level division and the county-level ones below it.
struct CityNames {
    std::string name;
    std::vector<std::string> counties;
};

/// One province-level division and its cities, in the order of their division codes.
struct ProvinceNames {
    std::string name;
    std::vector<CityNames> cities;
    /// Whether its cities have county lists at all: not so for the municipalities, Taiwan, Hong Kong and Macau.
    bool hasCounties = false;
};

/// The place names of "PlaceNames" in the built-in tables, read once. Empty when the table cannot be read.
const std::vector<ProvinceNames>& PlaceNames();

// The lists of the two generations of region pickers, built anew for each picker. A list's index selects the list of
// the next level; spacers and markers let the first and the last name reach the wheel's choosing row.

/// Two entries of two spaces, the provinces, two entries of one space.
std::vector<std::string> NewerProvinceList();
/// One city list per entry of the newer province list.
std::vector<std::vector<std::string>> NewerCityTable();
/// "--", the provinces and an empty text.
std::vector<std::string> OlderProvinceList();
/// One city list per older province index: "--", the cities and an empty text; index 0 holds only "--".
std::vector<std::vector<std::string>> OlderCityTable();
/// Per older province index, one county list per index of its city list; empty for a province without counties.
std::vector<std::vector<std::vector<std::string>>> OlderCountyTable();

}  // namespace qv::City
