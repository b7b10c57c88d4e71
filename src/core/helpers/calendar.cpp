#include "core/helpers/calendar.h"

#include <ctime>
#include <utility>

#include "core/runtime/log_service.h"

namespace qv::Utility {

using namespace std::chrono;

local_time<milliseconds> GetCurrentTime() {
    const auto now = system_clock::now();
    const std::time_t unixTime = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&unixTime, &local);
    return local_time<milliseconds>{floor<milliseconds>(now.time_since_epoch()) + seconds{local.tm_gmtoff}};
}

milliseconds GetEplaseTime() {
    const auto now = GetCurrentTime();
    static auto previous = now;
    return now - std::exchange(previous, now);
}

int GetDaysOfCurrentMonth() {
    const year_month_day today{floor<days>(GetCurrentTime())};
    return static_cast<int>(static_cast<unsigned>((today.year() / today.month() / last).day()));
}

int GetWeekOfIndex(int dayOfWeek) {
    constexpr int kDaysPerWeek = 7;
    if (dayOfWeek < 0 || dayOfWeek >= kDaysPerWeek) {
        LogService::Log("getWeekOfIndex error: invalid nowTime.DayOfWeek={0}", dayOfWeek);
        return 0;
    }
    return (dayOfWeek + kDaysPerWeek - 1) % kDaysPerWeek;
}

}  // namespace qv::Utility
