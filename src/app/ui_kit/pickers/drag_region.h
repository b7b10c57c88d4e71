#pragma once

#include <string>
#include <vector>

#include "app/ui_kit/pickers/drag_wheel.h"

namespace qv::City {

/// The older region picker's wheels share how they step through a list: the middle row never rests on the first or
/// the last entry, the markers "--" and "".
class RegionWheel : public DragWheel {
protected:
    /// The list shown now; null without one.
    virtual const std::vector<std::string>* Current() const = 0;
    bool TestsBoth() const override { return true; }
    float Threshold() const override { return 5; }
    void StepUp() override;
    void StepDown() override;
    void Show() override;
};

/// The province wheel. Each drag over it, stepped or not, sends the city wheel to the top of that province's cities.
class ProvinceUI final : public RegionWheel {
public:
    static ProvinceUI* Instance();

    std::vector<std::string> ProvinceList;

    void ShowProvinceName() { Show(); }
    void ChangeProvinceAdd() { StepUp(); }
    void ChangeProvinceSub() { StepDown(); }

private:
    void OnCreate() override;
    const std::vector<std::string>* Current() const override { return &ProvinceList; }
    void FollowUp() override;
};

/// The city wheel, on the cities of province `provinceNum`. It must exist before the province wheel is made.
class CityUI final : public RegionWheel {
public:
    static CityUI* Instance();

    int provinceNum = 0;
    std::vector<std::vector<std::string>> citylist;

    void ShowCityName() { Show(); }
    void ChangeCityAdd() { StepUp(); }
    void ChangeCitySub() { StepDown(); }
    /// Back to the top of the current list, and redrawn: the city chosen before is forgotten.
    void ShowChangeProvinceCityName();
    void AddCityToList();

private:
    void OnCreate() override;
    const std::vector<std::string>* Current() const override;
};

/// The county wheel, on the counties of city `cityNum` of province `provinceNum`; nothing connects it to the city
/// wheel. The municipalities, Taiwan, Hong Kong and Macau have no counties, and then its rows are empty.
class CountryUI final : public RegionWheel {
public:
    static CountryUI* Instance();

    int provinceNum = 0;
    int cityNum = 0;
    std::vector<std::vector<std::vector<std::string>>> allList;

    void ShowCountryName() { Show(); }
    void ChangeCountryAdd() { StepUp(); }
    void ChangeCountrySub() { StepDown(); }
    /// Draws the first three rows of that city's counties; `provinceNum` and `cityNum` stay as they are.
    void ChangeProvinceAndCityToCountyName(int provinceNumber, int cityNumber);
    void AddCountryToCityToProvince();

private:
    void OnCreate() override;
    double TimerInterval() const override { return 0.05; }
    const std::vector<std::string>* Current() const override;
    void Show() override;
    const std::vector<std::string>* ListOf(int province, int city) const;
};

}  // namespace qv::City
