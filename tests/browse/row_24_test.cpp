// A window of 24 rows shows every row of the screen but row 24. That is safe only while
// no screen puts on row 24 anything a user reads: this walks every whole screen kept
// under tests/golden/ (the EDIT screen, the form, the search boxes, the Sub-List, the
// report menu and its boxes, the print progress and Totals windows, every help page and
// the information screen) and finds on row 24 only blanks, frame lines, shadow and what
// the screen behind shows there (the report tests draw their boxes over a row of
// letters standing for it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The code points of row 24 of a golden screen file (25 rows of UTF-8 text, a blank line,
// 25 rows of attributes in hex).
std::u32string Row24(const std::filesystem::path& file, std::string& attrs) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 50) return U"?";
    attrs = lines[26 + 23];
    std::u32string row;
    const std::string& text = lines[23];
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more && i + k < text.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        row += cp;
        i += static_cast<std::size_t>(more) + 1;
    }
    return row;
}

bool FrameOrBlank(char32_t c) { return c == U' ' || c == U'\u00A0' || (c >= 0x2500 && c <= 0x259F); }

// The letters the report tests fill the screen behind with, in the attribute they use.
bool Behind(char32_t c, const std::string& attrs, std::size_t column) {
    return c >= U'a' && c <= U'z' && attrs.compare(column * 2, 2, "27") == 0;
}

TEST(Row24, EveryScreenHoldsOnlyFrameShadowOrBlankThere) {
    int screens = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRANTOK_GOLDEN_DIR)) {
        if (entry.path().extension() == ".lst") continue;   // print files, not screens
        std::string attrs;
        const std::u32string row = Row24(entry.path(), attrs);
        ASSERT_EQ(row.size(), 80u) << entry.path();
        ++screens;
        for (std::size_t x = 0; x < row.size(); ++x) {
            // A shadow is drawn in dark grey on black (08) over what lies below it.
            const bool shadow = attrs.compare(x * 2, 2, "08") == 0;
            EXPECT_TRUE(FrameOrBlank(row[x]) || shadow || Behind(row[x], attrs, x))
                << entry.path().filename() << ": column " << x + 1 << " of row 24 holds U+" << std::hex
                << static_cast<unsigned>(row[x]);
        }
    }
    EXPECT_GT(screens, 20) << "the golden screens were not found";
}

}  // namespace
