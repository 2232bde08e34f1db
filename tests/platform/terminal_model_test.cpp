// The model terminal is the check of the painter's tests and of the fuzz harness: each
// kind of byte it must not let pass is a fault, and what a terminal would show is kept.

#include "terminal_model.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalModel, NamesWhatATerminalMustNotGet) {
    const struct {
        const char* bytes;
        bool utf8;            // else an ASCII terminal
        const char* fault;   // the first fault, "" when none
    } cases[] = {
        {"\x1B[HAB\x1B[2;79HC\xE2\x95\x94", true, ""},
        {"\x1B[0;37;44m\x1B[5;1H\x1B[?25l\x1B[2 q\x1B[?8c", true, ""},
        {"A", true, "a character written where the cursor is not known"},
        {"\x1B[5G", true, "the cursor placed in a row that is not known"},
        {"\x1B[1;80HAB", true, "a character written past the last column"},
        {"\x1B[26;1H", true, "the cursor moved off the screen"},
        {"\x1B[H\r", true, "raw control byte 13"},
        {"\x1B[H\x7F", true, "raw control byte 127"},
        {"\x1B]0;title\a", true, "ESC not followed by ["},
        {"\x1B[12", true, "unfinished sequence"},
        {"\x1B[6n", true, "unexpected sequence CSI 6n"},
        {"\x1B[?1000h", true, "unexpected mode CSI ?1000h"},
        {"\x1B[H\xC2\x9B", true, "C1 control character"},
        {"\x1B[H\xC0\xAF", true, "malformed UTF-8"},
        {"\x1B[H\xE2\x95", true, "malformed UTF-8"},
        {"\x1B[H\xC3\xA9", false, "a byte above 127 sent to an ASCII terminal"},
        {"\x1B[38;2;1;2;3m", true, "colour outside the palette"},
        {"\x1B[7m", true, "unexpected SGR 7"},
        {"\x1B[99999999999999;1H", true, "the cursor moved off the screen"},
    };
    for (const auto& c : cases) {
        TerminalModel model;
        model.charset = c.utf8 ? Charset::Utf8 : Charset::Ascii;
        model.Feed(c.bytes);
        EXPECT_EQ(model.faults.empty() ? "" : model.faults[0], c.fault) << testing::PrintToString(c.bytes);
    }
}

TEST(TerminalModel, KeepsGlyphsColoursAndCursor) {
    TerminalModel model;
    model.Feed("\x1B[H\x1B[2J\x1B[3;79H\x1B[93;44;5mA\xE2\x95\x94\x1B[0m\x1B[3;1Hx");
    ASSERT_TRUE(model.faults.empty()) << model.faults[0];
    EXPECT_EQ(model.At(79, 3).glyph, U'A');
    EXPECT_EQ(model.At(79, 3).fg, 14);   // bright ANSI yellow 3: the PC's yellow 14
    EXPECT_EQ(model.At(79, 3).bg, 1);    // ANSI blue 4 is the PC's blue 1
    EXPECT_TRUE(model.At(79, 3).blink);
    EXPECT_EQ(model.At(80, 3).glyph, U'\u2554');
    EXPECT_EQ(model.At(1, 3).glyph, U'x');
    EXPECT_EQ(model.At(1, 3).fg, -1);
    EXPECT_EQ(model.x, 2);
    EXPECT_EQ(model.y, 3);
}

}  // namespace
