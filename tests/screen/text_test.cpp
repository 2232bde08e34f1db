#include "screen/text.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace {

TEST(Justify, ModesAndFills) {
    struct Case {
        const char* text;
        int width;
        char mode;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 10, 'L', "abc       "},  {"abc", 10, 'R', "       abc"},
        {"abc", 10, 'C', "   abc"},      {"abcd", 10, 'C', "   abcd "},
        {"abc", 10, 'c', "   abc"},      {"abcdefghijk", 10, 'C', "abcdefghijk"},
        {"abcdefghijk", 10, 'R', "abcdefghijk"}, {"ab", 3, 'C', "ab "},
        {"ab", 4, 'C', " ab "},           {"", 7, 'C', "   "},
    };
    for (const Case& c : cases) EXPECT_EQ(Justify(c.text, c.width, c.mode), c.expected) << c.text << " " << c.mode;
}

TEST(Justify, UnknownModeWritesJustifyErrorAndReturnsTheText) {
    HeadlessConsole console;
    EXPECT_EQ(Justify("abc", 10, 'X'), "abc");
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
    EXPECT_EQ(FormatFixed(12345.5, 7, 2), "12345.50");
    EXPECT_EQ(FormatInt(7, 4), "   7");
    EXPECT_EQ(FormatInt(-1, 4), "  -1");
    EXPECT_EQ(FormatInt(125), "125");
}

}  // namespace
