// The print helper's reading of a print file: where its characters fall on the sheets.

#include "sheet_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr PaperSize A4{595.276, 841.89};
constexpr PaperSize Letter{612, 792};

std::u32string Text(const Sheet& sheet, int line) {
    std::u32string text;
    for (const TextRun& run : sheet.runs)
        if (run.line == line) text += run.text;
    return text;
}

std::string Lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "L\r\n";
    return s;
}

}  // namespace

TEST(SheetLayout, SheetsAreThePrintedPagesThatHoldText) {
    struct Case {
        const char* name;
        std::string bytes;
        PaperSize paper;
        std::size_t sheets;
    } cases[] = {
        {"a form feed at the end makes no blank sheet", "\x12page\r\n\x0C\x12\r\n", A4, 1},
        {"a form feed between pages", "one\r\n\x0C" "two\r\n", A4, 2},
        {"blank lines only are no sheet", "\x12   \r\n\r\n\x0C", A4, 0},
        {"60 lines fill a Letter sheet", Lines(60), Letter, 1},
        {"the 61st goes on to the next sheet", Lines(61), Letter, 2},
        {"A4 holds 64 lines", Lines(64), A4, 1},
        {"the 65th goes on", Lines(65), A4, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(LayOutPrintFile(c.bytes, c.paper).size(), c.sheets) << c.name;
}

TEST(SheetLayout, PitchMarginsAndLineEnds) {
    for (const PaperSize& paper : {A4, Letter}) {
        // A 129-column condensed line fits between the margins, centred on the sheet.
        const std::string condensed = "\x0F" + std::string(129, 'X') + "\r\n\x12" + std::string(75, 'N') + "Z\r\n";
        const auto sheets = LayOutPrintFile(condensed, paper);
        ASSERT_EQ(sheets.size(), 1u);
        const TextRun& wide = sheets[0].runs[0];
        EXPECT_TRUE(wide.condensed);
        EXPECT_EQ(wide.text.size(), 129u);
        EXPECT_GT(wide.x, 18.0);
        EXPECT_NEAR(wide.x + 129 * CondensedPitch, paper.width - wide.x, 0.01);
        // Normal print at 10 to the inch: 75 columns there; the 76th goes on below.
        EXPECT_EQ(Text(sheets[0], 1), std::u32string(75, U'N'));
        EXPECT_EQ(Text(sheets[0], 2), U"Z");
    }
    // LF starts the line at the margin, CR goes back over it; every other byte is a
    // code page 437 character, blanks inside a line kept, none at its ends.
    const auto sheets = LayOutPrintFile("ab\ncd\rX\n  \x01 \x82\xC9\xCD  \r\n", A4);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(Text(sheets[0], 0), U"ab");
    EXPECT_EQ(Text(sheets[0], 1), U"cdX");
    EXPECT_NEAR(sheets[0].runs[2].x, LeftMargin(A4), 0.001) << "X printed over c at the margin";
    EXPECT_EQ(Text(sheets[0], 2), U"☺ é╔═");
    EXPECT_NEAR(sheets[0].runs[3].x, LeftMargin(A4) + 2 * NormalPitch, 0.001);
}
