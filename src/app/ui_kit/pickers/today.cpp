/*
 * Gives the pickers their current date, from a replaceable source or else the system's local time,
 * and the lengths of months. SetTodaySource and Today share one stored function, and its emptiness
 * decides which way is taken.
 */
#include "app/ui_kit/pickers/today.h"

#include <ctime>

#include "engine/tasks/clock.h"

namespace qv::City {
namespace {

std::function<std::chrono::year_month_day()>& Source() {
    static std::function<std::chrono::year_month_day()> source;
    return source;
}

std::chrono::year_month_day SystemToday() {
    const std::time_t now = static_cast<std::time_t>(Clock::UnixMilliseconds() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    // The C calendar counts years from 1900 and months from 0, so 124 and 1 mean February 2024.
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
           std::chrono::day(static_cast<unsigned>(local.tm_mday));
}

}  // namespace

std::chrono::year_month_day Today() {
    return Source() ? Source()() : SystemToday();
}

void SetTodaySource(std::function<std::chrono::year_month_day()> today) {
    Source() = std::move(today);
}

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const auto last = std::chrono::year{year} / std::chrono::month(static_cast<unsigned>(month)) / std::chrono::last;
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace qv::City
