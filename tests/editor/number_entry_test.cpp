/*
 * Checks the two text readers and the quantity adjustment against tables of inputs and expected
 * results. The readers report no error: text that does not form a number as a whole gives 0, the
 * same as a typed zero. AdjustQuantity takes a stored quantity and a signed adjustment and gives
 * the new quantity. The cases share no state and need no order, and a failing case prints its
 * input.
 */
#include "editor/number_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadWholeNumber, LenientTable) {
    const struct {
        const char* text;
        long long value;
    } cases[] = {
        {"12", 12},     {" 12", 12},   {"   7", 7},  {"-5", -5},   {"+5", 5},       {"0", 0},
        {"9999", 9999}, {"99999", 99999},           {"-9999", -9999}, {"abc", 0},  {"12a", 0},
        {"1 2", 0},     {"", 0},       {"    ", 0},  {"-", 0},     {"1.5", 0},      {".", 0},
        {"1e3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// Unlike ReadWholeNumber this reader accepts an exponent, so "1e3" is 1000, while the unfinished
// "1e" gives 0.
TEST(ReadDecimalNumber, LenientTable) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {".75", 0.75},      {".5", 0.5},       {" 12", 12},     {" .75", 0.75},   {"12.5", 12.5},
        {"9999.99", 9999.99}, {"10000", 10000}, {"-1", -1},      {"-.5", -0.5},    {"1.", 1},
        {"1e3", 1000},      {"abc", 0},        {"1.2.3", 0},    {"", 0},          {".", 0},
        {"12x", 0},         {"inf", 0},        {"nan", 0},      {"e5", 0},        {"1e", 0},
        // a leading "." gains a "0" and the text is then cut to 7 characters
        {".123456", 0.12345},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadDecimalNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(AdjustQuantity, ClampedAtBothEndsWithoutChangingOnZero) {
    const struct {
        std::int16_t quantity;
        // Wider than the quantity, because 99999 does not fit in 16 bits; 10 + 99999 ends at 9999.
        long long adjustment;
        std::int16_t result;
    } cases[] = {
        {12, -5, 7},       {7, -10, 0},       {9999, 20, 9999}, {10, 99999, 9999},
        {10, -9999, 0},    {1, 0, 1},         {5, 3, 8},        {9990, 9, 9999},
        // quantities from other software outside 0-9999 stay unless adjusted
        {20000, 0, 20000}, {-7, 0, -7},       {-7, 3, 0},       {20000, -1, 9999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustQuantity(c.quantity, c.adjustment), c.result) << c.quantity << " adjusted by " << c.adjustment;
}

}  // namespace
