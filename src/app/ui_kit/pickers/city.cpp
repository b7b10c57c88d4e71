/*
 * Runs a province wheel and a city wheel whose contents follow it. Start loads both name tables,
 * and LateUpdate compares the snapped province with the one seen last, swaps the city list when
 * they differ and stores the choice. That choice is shared with a static record, from which
 * Singleton answers once the picker is gone.
 */
#include "app/ui_kit/pickers/city.h"

#include "app/ui_kit/pickers/place_names.h"
#include "engine/ui/snap_list.h"

namespace qv::City {
namespace {

/// Units from the snap point at which a row is drawn at half size.
constexpr float kScaleRange = 360;

struct Latest {
    Handle<City> picker;
    std::shared_ptr<City::Choice> choice;
};

Latest& TheLatest() {
    static Latest latest;
    return latest;
}

// Keeps the order and adds no spacer rows, so a wheel's row index is also the index of the name.
std::vector<ListItemData> Records(const std::vector<std::string>& names) {
    std::vector<ListItemData> records;
    records.reserve(names.size());
    for (const std::string& name : names) records.emplace_back(name);
    return records;
}

/// The record at a wheel's snapped row; none without one, and none for an index outside the records, as in the frame
/// in which a shorter city list replaces a longer one.
std::optional<std::string> Snapped(const Handle<ui::SnapList>& view, const std::vector<ListItemData>& list) {
    const int index = view ? view->SnappedIndex() : -1;
    if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
    return list[index].m_name;
}

}  // namespace

std::optional<City::Choice> City::Singleton() {
    const Latest& latest = TheLatest();
    // A live picker is asked for its present rows; the stored choice serves only when the handle
    // is empty.
    if (const City* picker = latest.picker.Get()) return picker->Current();
    if (latest.choice) return *latest.choice;
    return std::nullopt;
}

void City::OnCreate() {
    TheLatest() = {this, choice_};
}

void City::Start() {
    m_list1 = Records(NewerProvinceList());
    if (ui::SnapList* view = m_view1.Get()) {
        view->Init(static_cast<int>(m_list1.size()),
                   [this](ui::SnapList& list, int index) { return OnUpdate1(list, index); });
    }
    // Must come before ChangeCity, which finds no list and returns while citys is empty.
    InitCity();
    ChangeCity(1);
    // The province wheel has not come to rest before its first frame, which therefore loads its cities.
    previousSnapNearestItemIndex = -1;
    *choice_ = Current();
}

void City::InitCity() {
    // The position in citys has to match the position in the province list, as LateUpdate uses the
    // snapped province row as the index. The lists are appended, so a second call would add them
    // again behind the first set.
    for (auto& list : NewerCityTable()) citys.push_back(std::move(list));
    // Calling front on an empty vector is undefined, hence the test.
    m_list2 = citys.empty() ? std::vector<ListItemData>{} : Records(citys.front());
    if (ui::SnapList* view = m_view2.Get()) {
        view->Init(static_cast<int>(m_list2.size()),
                   [this](ui::SnapList& list, int index) { return OnUpdate2(list, index); });
    }
}

void City::ChangeCity(int provinceIndex) {
    if (provinceIndex < 0 || provinceIndex >= static_cast<int>(citys.size())) return;
    // The records are replaced first, because OnUpdate2 hands out rows from m_list2 as soon as the
    // wheel asks for them.
    m_list2 = Records(citys[provinceIndex]);
    if (ui::SnapList* view = m_view2.Get()) {
        view->SetItemCount(static_cast<int>(m_list2.size()), true);
        view->Reset();
        // Two provinces may have equally many cities, so the rows on show are refreshed even if
        // the count stays the same.
        view->RefreshShown();
    }
}

void City::LateUpdate() {
    for (const Handle<ui::SnapList>* view : {&m_view1, &m_view2}) {
        if (ui::SnapList* wheel = view->Get()) ScaleShownRows(*wheel, kScaleRange);
    }
    const int snapped = m_view1 ? m_view1->SnappedIndex() : -1;
    // A wheel that loses its snapped row stores -1 here without touching the cities. When it
    // settles again, even on the same province, the index differs from -1 and the city list is
    // loaded anew from the top.
    if (snapped != previousSnapNearestItemIndex) {
        ChangeCity(snapped);
        previousSnapNearestItemIndex = snapped;
    }
    *choice_ = Current();
}

void City::OnDestroy() {
    *choice_ = Current();
}

City::Choice City::Current() const {
    return {Snapped(m_view1, m_list1), Snapped(m_view2, m_list2)};
}

ui::RectTransform* City::OnUpdate1(ui::SnapList& view, int index) {
    return ProvideRow(view, index, m_list1, m_original1.Get());
}

ui::RectTransform* City::OnUpdate2(ui::SnapList& view, int index) {
    return ProvideRow(view, index, m_list2, m_original2.Get());
}

std::string City::getCity(const Choice& choice) {
    if (!choice.province || !choice.city) return {};
    return *choice.province + "-" + *choice.city;
}

// A missing name gives an empty text, so a caller cannot tell it from an empty name.
std::string City::getProvinceName(const Choice& choice) {
    return choice.province.value_or("");
}

std::string City::getCityName(const Choice& choice) {
    return choice.city.value_or("");
}

}  // namespace qv::City
