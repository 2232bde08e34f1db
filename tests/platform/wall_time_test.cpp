// The host's local date, now and a while before now.

#include "platform/host/wall_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The local date of a moment, as the C library gives it.
std::tm DateOf(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

}  // namespace

TEST(LocalDate, TodayAndADayBefore) {
    for (const std::uint64_t agoMs : {std::uint64_t{0}, std::uint64_t{86'400'000}, std::uint64_t{40 * 86'400'000ULL}}) {
        const std::time_t now = std::time(nullptr);
        int year = 0, month = 0, day = 0;
        LocalDate(agoMs, year, month, day);
        const std::tm expected = DateOf(now - static_cast<std::time_t>(agoMs / 1000));
        EXPECT_EQ(year, expected.tm_year + 1900) << agoMs;
        EXPECT_EQ(month, expected.tm_mon + 1) << agoMs;
        EXPECT_EQ(day, expected.tm_mday) << agoMs;
    }
}
