/*
 * Reads the system clock, shifts it to local time and derives dates and intervals from it. Each
 * public helper touches PreviousTime, so the first use of any of them starts GetEplaseTime's first
 * interval.
 */
#include "core/helpers/calendar.h"

#include <ctime>
#include <utility>

#include "core/runtime/log_service.h"

namespace qv::Utility {

using namespace std::chrono;

namespace {

local_time<milliseconds> Now() {
    const auto now = system_clock::now();
    const std::time_t unixTime = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&unixTime, &local);
    return local_time<milliseconds>{floor<milliseconds>(now.time_since_epoch()) + seconds{local.tm_gmtoff}};
}

/// When GetEplaseTime was last called, or these helpers were first used.
local_time<milliseconds>& PreviousTime() {
    static local_time<milliseconds> previous = Now();
    return previous;
}

}  // namespace

local_time<milliseconds> GetCurrentTime() {
    PreviousTime();
    return Now();
}

milliseconds GetEplaseTime() {
    // Fetched before Now(), so that a first call measures from its own start. All callers share
    // this one value: each call ends the interval for the others too.
    local_time<milliseconds>& previous = PreviousTime();
    const auto now = Now();
    return now - std::exchange(previous, now);
}

int GetDaysOfCurrentMonth() {
    const year_month_day today{floor<days>(GetCurrentTime())};
    return static_cast<int>(static_cast<unsigned>((today.year() / today.month() / last).day()));
}

int GetWeekOfIndex(int dayOfWeek) {
    PreviousTime();
    constexpr int kDaysPerWeek = 7;
    if (dayOfWeek < 0 || dayOfWeek >= kDaysPerWeek) {
        LogService::Log("getWeekOfIndex error: invalid nowTime.DayOfWeek={0}", dayOfWeek);
        return 0;
    }
    // Sunday, 0, becomes 6, and Monday, 1, becomes 0. Adding 6 instead of subtracting 1 keeps the
    // remainder from going negative.
    return (dayOfWeek + kDaysPerWeek - 1) % kDaysPerWeek;
}

}  // namespace qv::Utility
