/*
 * Turns seconds since 1970 into local time through localtime_r, whose UTC offset is the one in
 * force at that moment.
 */
#include "platform/host/wall_time.h"

#include <cstdio>
#include <ctime>

std::string LocalTimeIso8601() { return LocalTimeIso8601At(static_cast<std::int64_t>(std::time(nullptr))); }

std::string LocalTimeIso8601At(std::int64_t seconds) {
    const auto now = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // tm_gmtoff is seconds east of UTC; written as +hh:mm.
    long offset = local.tm_gmtoff;
    const char sign = offset < 0 ? '-' : '+';
    // The sign is already taken, so the divisions below work on a positive number: -12600 gives
    // '-', 3 hours and 30 minutes, written -03:30.
    if (offset < 0) offset = -offset;
    char zone[40];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, offset / 3600, offset / 60 % 60);
    return std::string(stamp) + zone;
}

void LocalDate(std::uint64_t agoMs, int& year, int& month, int& day) {
    // The part below a second is dropped: 1999 ms goes back 1 second.
    const std::time_t now = std::time(nullptr) - static_cast<std::time_t>(agoMs / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}
