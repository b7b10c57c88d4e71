/*
 * Implements the province, city and county wheels of a region picker whose rows are indexes into
 * name lists. RegionWheel moves and draws the three indexes over whatever list Current returns,
 * and the city and county wheels choose that list by province and city number. Turning the
 * province wheel stores its number in the city wheel and restarts that wheel. Indexes without a
 * list or a name are drawn as blanks.
 */
#include "app/ui_kit/pickers/drag_region.h"

#include <algorithm>

#include "app/ui_kit/pickers/place_names.h"

namespace qv::City {
namespace {

template <class Wheel>
Handle<Wheel>& Latest() {
    static Handle<Wheel> latest;
    return latest;
}

/// Older province indexes without county lists: the municipalities, Taiwan, Hong Kong and Macau.
bool WithoutCounties(int province) {
    // These positions count from 0 in the order of the older tables, so reordering those tables
    // means changing the numbers here.
    static constexpr int kNone[] = {1, 2, 9, 22, 32, 33, 34};
    return std::ranges::find(kNone, province) != std::end(kNone);
}

// A list of two names therefore leaves the third row blank.
std::string At(const std::vector<std::string>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

}  // namespace

void RegionWheel::StepUp() {
    const std::vector<std::string>* list = Current();
    // Three rows need three entries; a shorter list stays where it is.
    if (!list || list->size() < 3) return;
    const int length = static_cast<int>(list->size());
    ShiftUp();
    // The wheel stops at the end and does not wrap: with five entries 2, 3, 4 would move to 3, 4,
    // 5 and is set back to 2, 3, 4.
    if (t3 > length - 1) Set(length - 3, length - 2, length - 1);
}

void RegionWheel::StepDown() {
    const std::vector<std::string>* list = Current();
    if (!list || list->size() < 3) return;
    ShiftDown();
    // At the top 0, 1, 2 would get -1 as its first index, so it is set back.
    if (t1 < 0) Set(0, 1, 2);
}

void RegionWheel::Show() {
    const std::vector<std::string>* list = Current();
    // Static, so that the reference bound to it below stays valid.
    static const std::vector<std::string> kEmpty;
    const std::vector<std::string>& rows = list ? *list : kEmpty;
    Write(At(rows, t1), At(rows, t2), At(rows, t3));
}

ProvinceUI* ProvinceUI::Instance() {
    return Latest<ProvinceUI>().Get();
}

void ProvinceUI::OnCreate() {
    ProvinceList = OlderProvinceList();
    Set(0, 1, 2);
    Latest<ProvinceUI>() = this;
    // The middle row is the choice, so the city wheel starts with province 1. Only a city wheel
    // that already exists is told here.
    if (CityUI* city = CityUI::Instance()) city->provinceNum = t2;
}

void ProvinceUI::FollowUp() {
    if (CityUI* city = CityUI::Instance()) {
        // The number has to change before the city wheel is redrawn, because its Current picks the
        // list by it.
        city->provinceNum = t2;
        city->ShowChangeProvinceCityName();
    }
}

CityUI* CityUI::Instance() {
    return Latest<CityUI>().Get();
}

void CityUI::OnCreate() {
    Set(0, 1, 2);
    Latest<CityUI>() = this;
    AddCityToList();
}

void CityUI::AddCityToList() {
    for (auto& list : OlderCityTable()) citylist.push_back(std::move(list));
}

const std::vector<std::string>* CityUI::Current() const {
    // The pointer leads into citylist and holds only until that vector is changed.
    return provinceNum >= 0 && provinceNum < static_cast<int>(citylist.size()) ? &citylist[provinceNum] : nullptr;
}

void CityUI::ShowChangeProvinceCityName() {
    // The old position might lie beyond the end of the new province's list, so the wheel restarts
    // at the top.
    Set(0, 1, 2);
    Show();
}

CountryUI* CountryUI::Instance() {
    return Latest<CountryUI>().Get();
}

void CountryUI::OnCreate() {
    Latest<CountryUI>() = this;
    Set(0, 1, 2);
    AddCountryToCityToProvince();
}

void CountryUI::AddCountryToCityToProvince() {
    // Indexed first by province, then by city, which leads to the list of county names.
    for (auto& province : OlderCountyTable()) allList.push_back(std::move(province));
}

const std::vector<std::string>* CountryUI::ListOf(int province, int city) const {
    // Provinces without counties are turned away before allList is read, even if it has an entry
    // for them.
    if (WithoutCounties(province) || province < 0 || province >= static_cast<int>(allList.size())) return nullptr;
    const auto& lists = allList[province];
    return city >= 0 && city < static_cast<int>(lists.size()) ? &lists[city] : nullptr;
}

const std::vector<std::string>* CountryUI::Current() const {
    return ListOf(provinceNum, cityNum);
}

void CountryUI::Show() {
    if (WithoutCounties(provinceNum)) return Write("", "", "");
    RegionWheel::Show();
}

// Works from its arguments and leaves provinceNum and cityNum alone, while Show goes by those two
// members. For a province without counties it blanks the rows and keeps the three indexes as they
// were.
void CountryUI::ChangeProvinceAndCityToCountyName(int provinceNumber, int cityNumber) {
    if (WithoutCounties(provinceNumber)) return Write("", "", "");
    Set(0, 1, 2);
    const std::vector<std::string>* list = ListOf(provinceNumber, cityNumber);
    static const std::vector<std::string> kEmpty;
    const std::vector<std::string>& rows = list ? *list : kEmpty;
    Write(At(rows, 0), At(rows, 1), At(rows, 2));
}

}  // namespace qv::City
