#pragma once

#include "app/ui_kit/pickers/drag_wheel.h"

namespace qv::ui {
class Button;
}  // namespace qv::ui

namespace qv::City {

/// The older date picker's year wheel: it starts on last year, and never goes past this year or below 1900.
class YearUI final : public DragWheel {
public:
    static YearUI* Instance();

    void ShowYearNum();
    void ChangeYearAdd();
    void ChangeYearSub();
    /// Checks the day wheel against February's length in the chosen year.
    void YearToDay();
    void SetDay();

private:
    void OnCreate() override;
    float Threshold() const override { return 7; }
    void StepUp() override { ChangeYearAdd(); }
    void StepDown() override { ChangeYearSub(); }
    void Show() override { ShowYearNum(); }
    void FollowUp() override;
};

/// Its month wheel: in this year it stops at this month.
class MonthUI final : public DragWheel {
public:
    static MonthUI* Instance();

    void ShowMonthNum();
    void ChangeMonthAdd();
    void ChangeMonthSub();
    void updateMonth();
    /// Sends the day wheel back to its start when the chosen month cannot hold its days.
    void MonthToDay();
    void SetDay();

private:
    void OnCreate() override;
    float Threshold() const override { return 5; }
    void StepUp() override { ChangeMonthAdd(); }
    void StepDown() override { ChangeMonthSub(); }
    void Show() override { ShowMonthNum(); }
    void FollowUp() override;
};

/// Its day wheel, which wraps around at the length of month `monthnum` of `yearnum` and stops at today.
class DayUI final : public DragWheel {
public:
    static DayUI* Instance();

    int yearnum = 0;
    int monthnum = 0;

    void ShowDayNum();
    void ChangeDayAdd();
    void ChangeDaySub();
    void updateDay();
    void ThirtyOneDayAdd();
    void ThirtyDayAdd();
    void ThirtyOneDaySub();
    void ThirtyDaySub();

private:
    void OnCreate() override;
    void Begin() override;
    float Threshold() const override { return 5; }
    void StepUp() override { ChangeDayAdd(); }
    void StepDown() override { ChangeDaySub(); }
    void Show() override { ShowDayNum(); }
    /// The length of month `monthnum`; 0 outside 1 to 12.
    int Length() const;

    friend class YearUI;
    friend class MonthUI;
};

/// Shows the chosen date in the label of the scene object "ShowData", and logs it.
class SureButton final : public Behaviour {
public:
    Handle<ui::Text> showdata;

    void ClickSure();
    /// Confirms whenever `button` is clicked, as long as both live.
    void ConfirmOn(ui::Button& button);

private:
    void OnCreate() override;

    Subscription click_;
};

}  // namespace qv::City
