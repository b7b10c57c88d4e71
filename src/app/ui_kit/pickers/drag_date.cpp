/*
 * Implements a date picker of three dragged wheels, each holding three neighbouring values with
 * the chosen one, t2, in the middle. A step moves the values unless a limit such as today forbids
 * it, wraps months and days at their ends, and leaves drawing to the Show methods. The year and
 * month wheels pass their choice on to the day wheel in FollowUp, which also resets days that no
 * longer fit. The wheels find one another through Instance and cope with a missing one.
 */
#include "app/ui_kit/pickers/drag_date.h"

#include <fmt/format.h>

#include "app/ui_kit/pickers/today.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qv::City {
namespace {

constexpr const char* kNone = "--";
constexpr int kFirstYear = 1900;

// Each wheel type gets a static handle of its own, so the three Instance methods do not disturb
// one another.
template <class Wheel>
Handle<Wheel>& Latest() {
    static Handle<Wheel> latest;
    return latest;
}

int Y() {
    return static_cast<int>(Today().year());
}

int M() {
    return static_cast<int>(static_cast<unsigned>(Today().month()));
}

int D() {
    return static_cast<int>(static_cast<unsigned>(Today().day()));
}

bool IsLeap(int year) {
    return DaysInMonth(year, 2) == 29;
}

std::string Number(int value) {
    return std::to_string(value);
}

int ChosenYear() {
    const YearUI* year = YearUI::Instance();
    // Without a year wheel the result is 0, which is not this year, so the limits that depend on
    // today do not apply.
    return year ? year->t2 : 0;
}

int ChosenMonth() {
    const MonthUI* month = MonthUI::Instance();
    return month ? month->t2 : 0;
}

bool InThisYear() {
    return ChosenYear() == Y();
}

bool InTodaysMonth() {
    return InThisYear() && ChosenMonth() == M();
}

}  // namespace

YearUI* YearUI::Instance() {
    return Latest<YearUI>().Get();
}

MonthUI* MonthUI::Instance() {
    return Latest<MonthUI>().Get();
}

DayUI* DayUI::Instance() {
    return Latest<DayUI>().Get();
}

void YearUI::OnCreate() {
    Latest<YearUI>() = this;
    Set(Y() - 2, Y() - 1, Y());
}

void YearUI::ShowYearNum() {
    // With this year chosen, t3 is next year: it keeps its number but is drawn as "--".
    Write(Number(t1), Number(t2), t3 <= Y() ? Number(t3) : kNone);
}

void YearUI::ChangeYearAdd() {
    // This means that this year is already chosen. With 2024 as this year, 2022, 2023, 2024 may
    // still move to 2023, 2024, 2025, and the next step only sends the month and day wheels back
    // to their start.
    if (t3 >= Y() + 1) {
        if (MonthUI* month = MonthUI::Instance()) month->updateMonth();
        if (DayUI* day = DayUI::Instance()) day->updateDay();
        return;
    }
    ShiftUp();
}

void YearUI::ChangeYearSub() {
    // The test is on the upper row: 1900, 1901, 1902 may still move to 1899, 1900, 1901, after
    // which 1899 stops the wheel with 1900 chosen.
    if (t1 >= kFirstYear) ShiftDown();
}

void YearUI::YearToDay() {
    DayUI* day = DayUI::Instance();
    if (!day || ChosenMonth() != 2) return;
    const auto any = [&](auto test) { return test(day->t1) || test(day->t2) || test(day->t3); };
    // In a leap year a 28 followed directly by 1 is also out of place, because the 29th belongs
    // between them. In other years only days above 28 matter.
    const bool reset = IsLeap(t2) ? any([](int d) { return d > 29; }) || (day->t1 == 28 && day->t2 == 1) ||
                                        (day->t2 == 28 && day->t3 == 1)
                                  : any([](int d) { return d > 28; });
    if (reset) SetDay();
}

void YearUI::SetDay() {
    if (DayUI* day = DayUI::Instance()) day->Set(1, 2, 3);
}

void YearUI::FollowUp() {
    DayUI* day = DayUI::Instance();
    if (!day) return;
    // Stored before the check and the drawing, so that later steps of the day wheel use the length
    // for the new year.
    day->yearnum = t2;
    YearToDay();
    day->ShowDayNum();
}

void MonthUI::OnCreate() {
    Latest<MonthUI>() = this;
    Set(1, 2, 3);
}

void MonthUI::ShowMonthNum() {
    if (InThisYear() && t2 == M()) {
        // The neighbours are computed afresh because the row may have wrapped: in December 11, 12,
        // 1 becomes 11, 12, 13, and the 13 is drawn as "--".
        t1 = t2 - 1;
        t3 = t2 + 1;
        Write(Number(t1), Number(t2), kNone);
    } else if (InThisYear() && t2 == 1) {
        // January of this year has nothing before it to choose, so the upper value is 0 instead of
        // a wrapped 12.
        t1 = 0;
        t3 = 2;
        Write(kNone, Number(t2), Number(t3));
    } else {
        Write(Number(t1), Number(t2), Number(t3));
    }
}

void MonthUI::ChangeMonthAdd() {
    if (InThisYear() && t2 == M()) {
        if (DayUI* day = DayUI::Instance()) day->updateDay();
        return;
    }
    ShiftUp();
    // From 10, 11, 12 a step gives 11, 12, 13, which becomes 11, 12, 1.
    if (t3 > 12) Set(11, 12, 1);
}

void MonthUI::ChangeMonthSub() {
    // January of this year is the end; in other years 1, 2, 3 goes to 0, 1, 2 and wraps to 12, 1,
    // 2.
    if (InThisYear() && t2 < 2) return;
    ShiftDown();
    if (t1 < 1) Set(12, 1, 2);
}

void MonthUI::updateMonth() {
    Set(1, 2, 3);
    ShowMonthNum();
}

void MonthUI::MonthToDay() {
    DayUI* day = DayUI::Instance();
    if (!day) return;
    const auto any = [&](int limit) { return day->t1 > limit || day->t2 > limit || day->t3 > limit; };
    bool reset = false;
    // Besides days that are too high, the wrap left by the previous month is checked. Going from
    // April to May, 29, 30, 1 is reset because 31 belongs after 30; going from February to April,
    // 28, 1, 2 is reset because 1 follows too early.
    switch (t2) {
        case 4:
        case 6:
        case 9:
        case 11: reset = any(30) || (day->t2 == 1 && day->t1 < 30) || (day->t3 == 1 && day->t2 < 30); break;
        case 2: reset = any(IsLeap(ChosenYear()) ? 29 : 28); break;
        default: reset = (day->t2 == 1 && day->t1 <= 30) || (day->t3 == 1 && day->t2 <= 30); break;
    }
    if (reset) SetDay();
}

void MonthUI::SetDay() {
    if (DayUI* day = DayUI::Instance()) day->Set(1, 2, 3);
}

void MonthUI::FollowUp() {
    DayUI* day = DayUI::Instance();
    if (!day) return;
    day->monthnum = t2;
    MonthToDay();
    day->ShowDayNum();
}

void DayUI::OnCreate() {
    Latest<DayUI>() = this;
    Set(1, 2, 3);
}

void DayUI::Begin() {
    // First values only; from then on the other wheels keep these copies current in FollowUp.
    yearnum = ChosenYear();
    monthnum = ChosenMonth();
}

int DayUI::Length() const {
    return DaysInMonth(yearnum, monthnum);
}

void DayUI::ShowDayNum() {
    if (InTodaysMonth() && t2 == D()) {
        Write(Number(t1), Number(t2), kNone);
        return;
    }
    // On the 1st of today's month the upper row is "--", matching ChangeDaySub, which refuses to
    // step back from there. Only the text differs; t1 keeps its value.
    Write(InTodaysMonth() && t2 == 1 ? kNone : Number(t1), Number(t2), Number(t3));
}

void DayUI::ChangeDayAdd() {
    if (InTodaysMonth() && t2 == D()) return;
    ShiftUp();
    const int length = Length();
    // In a month of 30 days, 28, 29, 30 moves to 29, 30, 31 and becomes 29, 30, 1. A length of 0,
    // as without a chosen month, leaves the values unwrapped.
    if (length > 0 && t3 > length) Set(length - 1, length, 1);
}

void DayUI::ChangeDaySub() {
    if (InTodaysMonth() && t2 < 2) return;
    ShiftDown();
    const int length = Length();
    if (length > 0 && t1 < 1) Set(length, 1, 2);
}

void DayUI::updateDay() {
    Set(1, 2, 3);
    ShowDayNum();
}

// This and the three methods below correct a row that has already moved, for a fixed month length,
// without looking at monthnum or at today.
void DayUI::ThirtyOneDayAdd() {
    if (t3 > 31) Set(30, 31, 1);
}

void DayUI::ThirtyDayAdd() {
    if (t3 > 30) Set(29, 30, 1);
}

void DayUI::ThirtyOneDaySub() {
    if (t1 < 1) Set(31, 1, 2);
}

void DayUI::ThirtyDaySub() {
    if (t1 < 1) Set(30, 1, 2);
}

void SureButton::OnCreate() {
    // Without such an object the label stays empty, and ClickSure then only logs.
    if (Node* found = Scene::FindNode("ShowData")) showdata = found->GetComponent<ui::Text>();
}

void SureButton::ClickSure() {
    const DayUI* day = DayUI::Instance();
    // A missing wheel contributes 0, and numbers are not padded: the 5th of March 2023 reads
    // "2023-3-5".
    const std::string text = fmt::format("年-月-日:{}-{}-{}", ChosenYear(), ChosenMonth(), day ? day->t2 : 0);
    LogService::Log(text);
    if (ui::Text* label = showdata.Get()) label->SetText(text);
}

void SureButton::ConfirmOn(ui::Button& button) {
    click_ = button.onClick.Connect([this] { ClickSure(); });
}

}  // namespace qv::City
