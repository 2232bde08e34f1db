/*
 * Compares the text helpers' results with literal strings, and the number formats also with what
 * snprintf writes for the same value and width. Tests that need a date or a place for an error
 * message keep a HeadlessConsole alive for it; the others work on strings alone. The large sweep
 * of figures leaves exact ties out, since FormatFixed follows a rule of its own there.
 */
#include "screen/text.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Justify, ModesAndFills) {
    struct Case {
        const char* text;
        int width;
        JustifyMode mode;
        const char* expected;
    };
    using enum JustifyMode;
    // Centring puts half the spare width, rounded down, on the left but need not fill the right:
    // "abc" in 10 gets (10 - 3) / 2 = 3 blanks and ends there, while "abcd" gets 3 before and one
    // after, 8 characters in all.
    const Case cases[] = {
        {"abc", 10, Left, "abc       "},  {"abc", 10, Right, "       abc"},
        {"abc", 10, Centre, "   abc"},    {"abcd", 10, Centre, "   abcd "},
        {"abcdefghijk", 10, Centre, "abcdefghijk"},
        {"abcdefghijk", 10, Right, "abcdefghijk"}, {"ab", 3, Centre, "ab "},
        {"ab", 4, Centre, " ab "},          {"", 7, Centre, "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Justify(c.text, c.width, c.mode), c.expected) << c.text << " " << static_cast<char>(c.mode);
}

TEST(Justify, AValueOutsideTheModesWritesJustifyErrorAndReturnsTheText) {
    HeadlessConsole console;
    EXPECT_EQ(Justify("abc", 10, static_cast<JustifyMode>('X')), "abc");
    EXPECT_EQ(console.Text(1, 1, 13), "justify error");
}

TEST(TodayStamp, DayRightAlignedInTwoCharacters) {
    HeadlessConsole console;
    console.year = 2026;
    console.month = 3;
    console.day = 1;
    EXPECT_EQ(TodayStamp(), " 1-Mar-2026");
    console.month = 10;
    console.day = 31;
    EXPECT_EQ(TodayStamp(), "31-Oct-2026");
}

TEST(TextUtilities, TrimLeftAlignBlankFillUpperCase) {
    std::string s = "  AB  ";
    LeftAlign(s);
    EXPECT_EQ(s, "AB    ");
    s = "    ";
    LeftAlign(s);
    EXPECT_EQ(s, "    ");
    TrimRight(s);
    EXPECT_EQ(s, "");
    BlankFill(s, 5);
    EXPECT_EQ(s, "     ");
    s = "ab-12 z\x82";
    UpperCase(s);
    EXPECT_EQ(s, "AB-12 Z\x82");
}

TEST(Numbers, FixedAndIntegerFormats) {
    EXPECT_EQ(FormatFixed(12.5, 7, 2), "  12.50");
    EXPECT_EQ(FormatFixed(-5, 7, 2), "  -5.00");
    // The width is a minimum: 12345.50 takes 8 characters and is written whole in a field of 7.
    EXPECT_EQ(FormatFixed(12345.5, 7, 2), "12345.50");
    EXPECT_EQ(FormatInt(7, 4), "   7");
    EXPECT_EQ(FormatInt(-1, 4), "  -1");
    EXPECT_EQ(FormatInt(125), "125");
    // As printf's %*lld: the extremes, a negative width padding on the right.
    for (const auto& [value, width] : std::vector<std::pair<long long, int>>{
             {0, 0}, {0, 3}, {-7, -4}, {12345, 2}, {LLONG_MIN, 0}, {LLONG_MAX, 25}, {-42, 6}}) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%*lld", width, value);
        EXPECT_EQ(FormatInt(value, width), expected) << value << " " << width;
    }
}

// Away from a tie the figure is the C library's correctly rounded one, for every number
// of places and width, near the tie, at zero's sign and beyond a million included.
TEST(Numbers, FixedFiguresAwayFromATieAreTheCLibrarys) {
    std::vector<double> values = {0.0, -0.0, 0.004, 0.0049999999, 0.0050000001, 2.675, -2.675, -0.001,
                                  9999.99, 999999.994, 999999.996, 1e6, -1e6, 123456789.25, 1e300, -3.5e-7};
    std::mt19937_64 random(3);
    for (int k = 0; k < 40000; ++k) {
        // With k % 5 at 1, units of 123 become 123.4999999 / 10 = 12.34999999, just under a tie at
        // one place; at 2, 0.5000001 over 100 lands just above a tie at two places.
        const double offsets[] = {0, 0.4999999, 0.5000001, 1e-9, 0.37};
        const double scale[] = {1, 10, 100, 1000, 10000};
        const double units = static_cast<double>(static_cast<std::int64_t>(random() % 400000000) - 200000000);
        values.push_back((units + offsets[k % 5]) / scale[k % 5 == 4 ? 2 : k % 5]);
    }
    int compared = 0;
    for (const double v : values) {
        for (int decimals = 0; decimals <= 5; ++decimals) {
            // An exact tie is the money rule's (tested on its own): skipped here.
            char exact[400];
            std::snprintf(exact, sizeof exact, "%.60f", v);
            // Holds the digits after the places kept; a 5 followed by zeros alone is a tie. So
            // 12.5 to 0 places is skipped, while 2.675 to 2 places is compared, its double lying
            // slightly below the tie.
            const std::string rest = std::strchr(exact, '.') + 1 + decimals;
            if (rest.find_first_not_of('0', 1) == std::string::npos && rest[0] == '5') continue;
            char expected[400];
            std::snprintf(expected, sizeof expected, "%*.*f", 8, decimals, v);
            ASSERT_EQ(FormatFixed(v, 8, decimals), expected) << v << " to " << decimals << " places";
            ++compared;
        }
    }
    // The 16 listed and 40000 generated values at 6 precisions make 240096 candidates; this floor
    // catches a skip that drops too many.
    EXPECT_GT(compared, 200000);
}

}  // namespace
