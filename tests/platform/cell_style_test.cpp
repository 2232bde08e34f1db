/*
 * Pins down the bytes that PC text attributes, code page 437 characters and cursor shapes become
 * on a terminal. The Sgr helper takes the attribute the terminal shows now, or -1 when that is
 * unknown, and the one wanted, and returns only the bytes of the change. The colour tests compare
 * these with literal strings under different PaintStyle settings, and a sweep holds attribute
 * pairs to MaxSgrBytes. Glyphs and cursor shapes are appended to empty strings and compared in the
 * same way.
 */
#include "platform/terminal/cell_style.h"

#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string Sgr(int from, int to, PaintStyle style = {}) {
    std::string out;
    AppendSgr(out, from, static_cast<std::uint8_t>(to), style);
    return out;
}

// PC attributes keep blue in bit 0 and red in bit 2, ANSI the reverse, so colour 1 is 34 and
// colour 4 is 31; 8 to 15 take the same order from 90.
TEST(CellStyle, PcColoursBecomeAnsiWithRedAndBlueSwapped) {
    // Foreground 0..15 on black, from an unknown state.
    const char* expected[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                "90", "94", "92", "96", "91", "95", "93", "97"};
    for (int fg = 0; fg < 16; ++fg)
        EXPECT_EQ(Sgr(-1, fg), std::string("\x1B[0;") + expected[fg] + ";40m") << "colour " << fg;
    // Backgrounds 0..7 (bits 4-6).
    const char* backgrounds[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
    for (int bg = 0; bg < 8; ++bg)
        EXPECT_EQ(Sgr(0x07, 0x07 | bg << 4), bg == 0 ? "" : std::string("\x1B[") + backgrounds[bg] + "m");
    // The examples of the screens: yellow on brown, white on blue, blinking.
    EXPECT_EQ(Sgr(-1, 0x6E), "\x1B[0;93;43m");
    EXPECT_EQ(Sgr(0x6E, 0x1F), "\x1B[97;44m");
    // Bit 7 is blink, and it is all that differs between 0x1F and 0x9F, so neither colour is sent
    // again: 5 turns it on, 25 off.
    EXPECT_EQ(Sgr(0x1F, 0x9F), "\x1B[5m");
    EXPECT_EQ(Sgr(0x9F, 0x1F), "\x1B[25m");
    EXPECT_EQ(Sgr(-1, 0xCE), "\x1B[0;93;41;5m");
    EXPECT_EQ(Sgr(0x1F, 0x1F), "");
}

TEST(CellStyle, TrueColourUsesTheVgaPalette) {
    PaintStyle style;
    style.trueColour = true;
    EXPECT_EQ(Sgr(-1, 0x6E, style), "\x1B[0;38;2;255;255;85;48;2;170;85;0m");   // yellow on brown
    EXPECT_EQ(Sgr(0x6E, 0x67, style), "\x1B[38;2;170;170;170m");                // light grey
    EXPECT_EQ(Sgr(0x67, 0x68, style), "\x1B[38;2;85;85;85m");                   // dark grey
    EXPECT_EQ(Sgr(0x68, 0x18, style), "\x1B[48;2;0;0;170m");                    // blue background
    // Colours are 0xRRGGBB. Brown breaks the pattern of the dark colours: its green is 55, not AA.
    EXPECT_EQ(VgaColour(6), 0xAA5500u);
    EXPECT_EQ(VgaColour(9), 0x5555FFu);
    EXPECT_EQ(VgaColour(12), 0xFF5555u);
    EXPECT_EQ(VgaColour(15), 0xFFFFFFu);
}

TEST(CellStyle, LinuxConsoleTurnsBrightnessOffForDarkColours) {
    PaintStyle style;
    style.linuxConsole = true;
    // On this console a bright foreground also raises the intensity, and 37 alone would leave it
    // raised, so 22 goes first. After 0x01 nothing is raised and 22 is left out.
    EXPECT_EQ(Sgr(0x0F, 0x07, style), "\x1B[22;37m");
    EXPECT_EQ(Sgr(0x07, 0x0F, style), "\x1B[97m");
    EXPECT_EQ(Sgr(0x01, 0x07, style), "\x1B[37m");
}

// The painter writes colour changes into room of MaxSgrBytes: no pair of attributes,
// in any way of showing colours, takes more, and direct colour from an unknown state to
// a blinking cell takes all of it.
TEST(CellStyle, EverySgrFitsItsRoom) {
    PaintStyle ansi, linux, palette, rgb, mono, monoBold;
    linux.linuxConsole = true;
    palette.palette256 = true;
    rgb.trueColour = true;
    mono.noColour = true;
    monoBold.noColour = true;
    monoBold.highlight = 1;
    std::size_t longest = 0;
    for (const PaintStyle& style : {ansi, linux, palette, rgb, mono, monoBold})
        for (int from = -1; from < 256; ++from)
            for (int to = 0; to < 256; ++to) {
                const std::size_t size = Sgr(from, to, style).size();
                ASSERT_LE(size, static_cast<std::size_t>(MaxSgrBytes)) << from << " " << to;
                longest = std::max(longest, size);
            }
    // Equality, so a room larger than needed fails as well. The longest is 40 bytes: ESC and [,
    // then 0;38;2;255;255;255;48;2;170;170;170;5 and m.
    EXPECT_EQ(longest, static_cast<std::size_t>(MaxSgrBytes));
    EXPECT_EQ(Sgr(-1, 0xFF, rgb).size(), static_cast<std::size_t>(MaxSgrBytes));
}

TEST(CellStyle, GlyphsForAll256Characters) {
    for (int c = 0; c < 256; ++c) {
        std::string utf8, ascii;
        AppendGlyph(utf8, static_cast<std::uint8_t>(c), Charset::Utf8);
        AppendGlyph(ascii, static_cast<std::uint8_t>(c), Charset::Ascii);
        std::string expected;
        AppendUtf8(expected, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
        EXPECT_EQ(utf8, expected) << c;
        // One byte a cell keeps the columns in line, and the size must hold before ascii[0] is
        // read.
        ASSERT_EQ(ascii.size(), 1u);
        EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << "character " << c;
        if (c >= 0x20 && c < 0x7F) {
            EXPECT_EQ(ascii[0], c);
        }
    }
}

TEST(CellStyle, CursorShapes) {
    const PaintStyle xterm;
    PaintStyle linux;
    linux.linuxConsole = true;
    struct Case {
        std::uint16_t shape;
        const char* xtermBytes;
        const char* linuxBytes;
    };
    // The high byte is the first scan line and the low byte the last: 6 to 7 is an underline, 3 to
    // 7 a block. Bit 0x20 of the high byte hides the cursor even when lines are given, as in
    // 0x2607.
    const Case cases[] = {
        {0x0607, "\x1B[4 q\x1B[?25h", "\x1B[?2c\x1B[?25h"},   // CursorNormal, colour
        {0x0307, "\x1B[2 q\x1B[?25h", "\x1B[?8c\x1B[?25h"},   // CursorInsert, colour
        {0x0B0C, "\x1B[4 q\x1B[?25h", "\x1B[?2c\x1B[?25h"},   // CursorNormal, monochrome
        {0x010C, "\x1B[2 q\x1B[?25h", "\x1B[?8c\x1B[?25h"},   // CursorInsert, monochrome
        {0x2000, "\x1B[?25l", "\x1B[?25l"},                   // CursorHidden
        {0x2607, "\x1B[?25l", "\x1B[?25l"},
    };
    for (const Case& c : cases) {
        std::string a, b;
        ShownCursor sa, sb;
        AppendCursorShape(a, sa, c.shape, xterm);
        AppendCursorShape(b, sb, c.shape, linux);
        EXPECT_EQ(a, c.xtermBytes) << std::hex << c.shape;
        EXPECT_EQ(b, c.linuxBytes) << std::hex << c.shape;
        // Told again: nothing to send.
        a.clear();
        // sa still holds what the first call sent, which is how the repeat is known; a fresh
        // ShownCursor would get the shape again.
        AppendCursorShape(a, sa, c.shape, xterm);
        EXPECT_EQ(a, "");
    }
}

}  // namespace
