#pragma once

#include <chrono>
#include <functional>

namespace qv::City {

/// The local date that the pickers take as today: no later date can be chosen.
std::chrono::year_month_day Today();
/// Makes `today` the source of the date; an empty function goes back to the system's clock.
void SetTodaySource(std::function<std::chrono::year_month_day()> today);

/// Days in `month` (1 to 12) of `year` by the Gregorian rule; 0 for another month.
int DaysInMonth(int year, int month);

}  // namespace qv::City
