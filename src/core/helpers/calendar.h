#pragma once

#include <chrono>

/// The wall clock in the local time zone. Game time comes from Clock.
namespace qv::Utility {

std::chrono::local_time<std::chrono::milliseconds> GetCurrentTime();

/// The time since the previous call, or for the first call since these helpers were first used.
std::chrono::milliseconds GetEplaseTime();

int GetDaysOfCurrentMonth();

/// From a week that starts with Sunday at 0 to one that starts with Monday at 0. Other numbers give 0 and a log line.
int GetWeekOfIndex(int dayOfWeek);

}  // namespace qv::Utility
