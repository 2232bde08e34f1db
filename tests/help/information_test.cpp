// The information screen of F6: the free-space rule.

#include "help/information.h"

#include <gtest/gtest.h>

namespace {

TEST(FreeSpaceText, KilobytesUpToAMillionBytesMegabytesAboveToTheNearestTenth) {
    const struct {
        std::int32_t bytes;
        const char* shown;
    } cases[] = {
        {0, "0.0 Kbytes"},
        {51, "0.0 Kbytes"},              // 0.0498
        {52, "0.1 Kbytes"},              // 0.0508
        {1023, "1.0 Kbytes"},
        {300000, "293.0 Kbytes"},
        {1000000, "976.6 Kbytes"},       // exactly a million stays in kilobytes
        {1000001, "1.0 Megabytes"},
        {2516582, "2.5 Megabytes"},
        {1024000 * 9 + 51200, "9.1 Megabytes"},   // 9.05 rounds up
        {2147483647, "2097.2 Megabytes"},
        {-1, "0.0 Kbytes"},              // an invalid drive, or a count run below zero
        {-115, "0.0 Kbytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(FreeSpaceText(c.bytes), c.shown) << c.bytes;
}

}  // namespace
