// What the terminal database says of real terminal types, and the way of sending colour
// chosen from it and from the user's settings; the bytes of each way.

#include "platform/terminal/cell_style.h"
#include "platform/terminal/colour_choice.h"
#include "platform/terminal/term_caps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

std::string Sgr(int from, int to, const PaintStyle& style) {
    std::string out;
    AppendSgr(out, from, static_cast<std::uint8_t>(to), style);
    return out;
}

TEST(TermCaps, ReadFromTheTerminalDatabase) {
    const struct {
        const char* term;
        // Two flags, because a type may have an entry and still be unusable: dumb is in the
        // database but cannot place the cursor.
        bool known, cursor;
        int colours;
        bool reverse;
    } cases[] = {
        {"xterm-256color", true, true, 256, true},
        {"xterm", true, true, 8, true},
        {"screen", true, true, 8, true},
        {"linux", true, true, 8, true},
        {"vt100", true, true, 0, true},
        {"dumb", true, false, 0, false},
        {"no-such-terminal", false, false, 0, false},
        {"", false, false, 0, false},
    };
    for (const auto& c : cases) {
        const TermCaps caps = ReadTermCaps(c.term);
        EXPECT_EQ(caps.known, c.known) << c.term;
        EXPECT_EQ(caps.cursorAddress, c.cursor) << c.term;
        EXPECT_EQ(caps.colours, c.colours) << c.term;
        EXPECT_EQ(caps.reverse, c.reverse) << c.term;
    }
}

// A type the database may not hold (the extra entries are a package of their own) runs
// as its family does.
TEST(TermCaps, TypesOfKnownFamiliesWithoutAnEntry) {
    const struct {
        const char* term;
        // In these cases a plain family name is good for 8 colours, a -256color ending for 256 and
        // -mono for none; -direct gives 256 and direct colour as well.
        int colours;
        bool direct;
    } cases[] = {
        {"xterm-kitty", 8, false},  {"alacritty", 8, false}, {"foot-direct", 256, true},
        {"st-256color", 256, false}, {"putty-256color", 256, false}, {"xterm-mono", 0, false},
    };
    for (const auto& c : cases) {
        const TermCaps caps = FamilyCaps(c.term);
        EXPECT_TRUE(caps.known && caps.cursorAddress && caps.reverse) << c.term;
        EXPECT_EQ(caps.colours, c.colours) << c.term;
        EXPECT_EQ(caps.directColour, c.direct) << c.term;
        // Whether or not this machine has its entry, the program can run on it.
        EXPECT_TRUE(ReadTermCaps(c.term).cursorAddress) << c.term;
    }
    for (const char* unknown : {"nosuch", "dumb", "emacs", ""}) EXPECT_FALSE(FamilyCaps(unknown).known) << unknown;
}

TEST(TermCaps, TerminalsThatCannotPlaceTheCursorAreRefused) {
    EXPECT_NE(TermRefusal(nullptr, ReadTermCaps("")).find("TERM is not set"), std::string::npos);
    EXPECT_NE(TermRefusal("", ReadTermCaps("")).find("TERM is not set"), std::string::npos);
    EXPECT_NE(TermRefusal("dumb", ReadTermCaps("dumb")).find("'dumb' cannot place the cursor"),
              std::string::npos);
    EXPECT_NE(TermRefusal("nosuch", ReadTermCaps("nosuch")).find("unknown terminal type 'nosuch'"),
              std::string::npos);
    for (const char* usable : {"vt100", "xterm-256color", "linux", "screen", "xterm-kitty"})
        EXPECT_EQ(TermRefusal(usable, ReadTermCaps(usable)), "") << usable;
    // One line each, and a name's control bytes are not sent to the terminal.
    EXPECT_EQ(TermRefusal("dumb", ReadTermCaps("dumb")).find('\n'), std::string::npos);
    // ESC, the line feed and DEL each become a question mark, while the printable [2J between them
    // stays, which gives no?[2J?such?.
    const char* odd = "no\x1B[2J\nsuch\x7F";
    EXPECT_NE(TermRefusal(odd, ReadTermCaps(odd)).find("'no?[2J?such?'"), std::string::npos);
}

// The way chosen: 'm' attributes only, 'a' ANSI, '2' 256 colours, 'r' RGB.
char Way(const char* term, ColourSettings settings) {
    PaintStyle style;
    ChooseColours(ReadTermCaps(term), settings, style);
    // The order decides: without colour the other two flags do not matter, and a style with both
    // trueColour and palette256 set would count as RGB.
    if (style.noColour) return 'm';
    if (style.trueColour) return 'r';
    return style.palette256 ? '2' : 'a';
}

TEST(ColourChoice, FromTheTerminalAndTheSettings) {
    const auto with = [](const char* brantokColors, const char* noColor, const char* colorTerm,
                         const char* xtermVersion, bool linuxConsole = false) {
        ColourSettings s;
        s.brantokColors = brantokColors;
        s.noColor = noColor;
        s.colorTerm = colorTerm;
        s.xtermVersion = xtermVersion;
        s.linuxConsole = linuxConsole;
        return s;
    };
    // Neighbouring rows show which rule wins. COLORTERM lifts xterm-256color to RGB but not plain
    // xterm with its 8 colours, while a recent enough xterm patch lifts both (331 is enough, 330
    // is not). An explicit choice beats both the terminal's entry and NO_COLOR; an empty NO_COLOR
    // or an unknown choice changes nothing.
    const struct {
        const char* what;
        const char* term;
        ColourSettings settings;
        char way;
    } cases[] = {
        {"256 colours", "xterm-256color", with(nullptr, nullptr, nullptr, nullptr), '2'},
        {"COLORTERM truecolor", "xterm-256color", with(nullptr, nullptr, "truecolor", nullptr), 'r'},
        {"COLORTERM 24bit", "xterm-256color", with(nullptr, nullptr, "24bit", nullptr), 'r'},
        {"COLORTERM other", "xterm-256color", with(nullptr, nullptr, "yes", nullptr), '2'},
        {"xterm patch 331", "xterm-256color", with(nullptr, nullptr, nullptr, "XTerm(331)"), 'r'},
        {"xterm patch 330", "xterm-256color", with(nullptr, nullptr, nullptr, "XTerm(330)"), '2'},
        {"a stock xterm: 8 colours in its entry", "xterm", with(nullptr, nullptr, nullptr, "XTerm(379)"), 'r'},
        {"an old stock xterm", "xterm", with(nullptr, nullptr, nullptr, "XTerm(330)"), 'a'},
        {"TERM=xterm with COLORTERM alone", "xterm", with(nullptr, nullptr, "truecolor", nullptr), 'a'},
        {"the entry's RGB flag", "xterm-direct", with(nullptr, nullptr, nullptr, nullptr), 'r'},
        {"screen: 8 colours", "screen", with(nullptr, nullptr, "truecolor", nullptr), 'a'},
        {"Linux console", "linux", with(nullptr, nullptr, "truecolor", nullptr, true), 'a'},
        {"no colours", "vt100", with(nullptr, nullptr, nullptr, nullptr), 'm'},
        {"NO_COLOR", "xterm-256color", with(nullptr, "1", "truecolor", nullptr), 'm'},
        {"NO_COLOR empty", "xterm-256color", with(nullptr, "", nullptr, nullptr), '2'},
        {"ansi chosen", "xterm-256color", with("ansi", nullptr, "truecolor", nullptr), 'a'},
        {"256 chosen", "xterm-256color", with("256", nullptr, "truecolor", nullptr), '2'},
        {"rgb chosen", "screen", with("rgb", nullptr, nullptr, nullptr), 'r'},
        {"the choice over NO_COLOR", "xterm-256color", with("ansi", "1", nullptr, nullptr), 'a'},
        {"an unknown choice", "xterm-256color", with("lots", nullptr, nullptr, nullptr), '2'},
    };
    for (const auto& c : cases) EXPECT_EQ(Way(c.term, c.settings), c.way) << c.what;
    // The number is taken from inside XTerm(...); a bare 379 or a null gives 0, which is below the
    // 331 at which direct colour begins.
    EXPECT_EQ(XtermPatch("XTerm(379)"), 379);
    EXPECT_EQ(XtermPatch("379"), 0);
    EXPECT_EQ(XtermPatch(nullptr), 0);
}

// Distance in RGB between two colours.
double Distance(std::uint32_t a, std::uint32_t b) {
    double sum = 0;
    for (int shift : {16, 8, 0}) {
        // Each channel becomes a double before the subtraction, since unsigned values would wrap
        // below zero. For #AA5500 against #AF5F00 the differences are 5, 10 and 0, so the distance
        // is the root of 125, about 11.2.
        const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Rebuilds the fixed part of the xterm palette: a 6 by 6 by 6 cube from 16 to 231, then 24 greys.
// It holds for 16 to 255 only; a lower index would make i negative and read outside levels.
std::uint32_t Xterm256(int index) {
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const auto g = static_cast<std::uint32_t>(8 + 10 * (index - 232));
        return g << 16 | g << 8 | g;
    }
    const int i = index - 16;
    // Index 130 gives i = 114: 114 / 36 = 3 for red 175, 19 % 6 = 1 for green 95 and 114 % 6 = 0
    // for no blue, which is #AF5F00.
    return static_cast<std::uint32_t>(levels[i / 36] << 16 | levels[i / 6 % 6] << 8 | levels[i % 6]);
}

TEST(ColourChoice, The256ColoursNearestThePcPalette) {
    for (int c = 0; c < 16; ++c) {
        const int index = Nearest256(c);
        // Users can redefine the first 16 entries, so their real colours are unknown and they must
        // not be chosen. The check also keeps the index within what Xterm256 can work out.
        ASSERT_GE(index, 16) << c;
        // The worst fit is 10 off in two channels, as #5555FF against #5F5FFF: the root of 200,
        // about 14.1.
        EXPECT_LT(Distance(Xterm256(index), VgaColour(c)), 18.0) << c;
        // No other fixed colour is nearer.
        for (int i = 16; i < 256; ++i)
            EXPECT_GE(Distance(Xterm256(i), VgaColour(c)), Distance(Xterm256(index), VgaColour(c))) << c;
    }
    EXPECT_EQ(Nearest256(6), 130);    // brown #AA5500 as #AF5F00
    EXPECT_EQ(Nearest256(7), 248);    // light grey #AAAAAA as #A8A8A8
    PaintStyle style;
    style.palette256 = true;
    EXPECT_EQ(Sgr(-1, 0x6E, style), "\x1B[0;38;5;227;48;5;130m");   // yellow on brown
    EXPECT_EQ(Sgr(0x6E, 0x67, style), "\x1B[38;5;248m");
    // The foreground stays 7 and is not sent. 0x97 is background 1 with the blink bit, and the 5
    // for blink follows the colour.
    EXPECT_EQ(Sgr(0x67, 0x97, style), "\x1B[48;5;19;5m");   // blue background, blinking
}

TEST(ColourChoice, WithoutColourTheLightBackgroundsAreMarked) {
    PaintStyle style;
    style.noColour = true;
    // Bars against what they lie on: the list's bar, the Sub-List's bar, the form's field
    // bar, a menu's bar.
    const struct {
        std::uint8_t bar, under;
    } bars[] = {{0x2E, 0x70}, {0x5E, 0x70}, {0x30, 0x10}, {0x30, 0x1F}, {0x2E, 0x70}};
    for (const auto& b : bars) {
        // Bits 4 to 6 are the background; a bar whose background came out the same as the one
        // under it could not be told apart without colour.
        EXPECT_NE(MonoAttr(b.bar, style) & 0x70, MonoAttr(b.under, style) & 0x70) << int(b.bar);
    }
    // Background 7 stays light, shown as reverse video, and of the foreground on it only the
    // bright bit survives, so 0x7F becomes 0x78. 0x1E loses its blue background and its yellow
    // turns bright white, 0x0F. The blink bit is kept, so 0xCE becomes 0x8F.
    EXPECT_EQ(MonoAttr(0x70, style), 0x70);
    EXPECT_EQ(MonoAttr(0x7F, style), 0x78);
    EXPECT_EQ(MonoAttr(0x1E, style), 0x0F);
    EXPECT_EQ(MonoAttr(0xCE, style), 0x8F);
    // The looks as attributes: a reset for what goes, what comes added.
    EXPECT_EQ(Sgr(-1, 0x70, style), "\x1B[0;7m");
    EXPECT_EQ(Sgr(-1, 0x07, style), "\x1B[0m");
    EXPECT_EQ(Sgr(0x07, 0x78, style), "\x1B[7;1m");
    // Bold has to go here, so the reset clears everything, and reverse video, which stays, must be
    // sent again.
    EXPECT_EQ(Sgr(0x78, 0x70, style), "\x1B[0;7m");
    EXPECT_EQ(Sgr(0x70, 0xF0, style), "\x1B[5m");
    // Where the terminal has no reverse video, the mark is what it has.
    style.highlight = 4;
    // highlight is the SGR code that marks a light background: 4, underline, takes the place of 7.
    EXPECT_EQ(Sgr(-1, 0x70, style), "\x1B[0;4m");
}

}  // namespace
