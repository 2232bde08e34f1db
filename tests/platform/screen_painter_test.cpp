/*
 * Checks the bytes PaintScreen sends by feeding them to a model terminal and comparing the model
 * with the cell memory they came from. Painter ties the parts together: a test changes cells,
 * cursor or style, and Paint() turns the difference from the shown record into output and plays it
 * into the model. Because both the record and the model carry over, each expected string depends
 * on the paints before it. Some tests pin exact escape sequences or a byte limit, while others use
 * seeded random screens and compare the end state.
 */
#include "platform/terminal/screen_painter.h"

#include "terminal_model.h"

#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Attribute in the high byte, character in the low one: Cell('X', 0x1E) is 0x1E58. Going through
// uint8_t stops a signed char such as 0xC9 from spreading its sign bit over the attribute.
std::uint16_t Cell(char c, std::uint8_t attr) {
    return static_cast<std::uint16_t>(attr << 8 | static_cast<std::uint8_t>(c));
}

// A cell memory, the painter's record of the terminal, and a model terminal fed with
// everything painted.
struct Painter {
    std::uint16_t cells[ScreenCells];
    ShownScreen shown;
    PaintStyle style;
    TerminalModel model;
    int curX = 1, curY = 1;
    // Hidden, so expected strings end with the last cell written unless a test sets another shape.
    std::uint16_t shape = 0x2000;

    Painter() { std::fill(std::begin(cells), std::end(cells), Cell(' ', 0x07)); }

    // Coordinates count from 1: At(1, 1) is cells[0] and At(80, 25) is cells[1999]. Nothing checks
    // the range.
    std::uint16_t& At(int x, int y) { return cells[(y - 1) * ScreenCols + (x - 1)]; }

    // Does not clip: text running past column 80 goes on in column 1 of the next row.
    void Put(int x, int y, const std::string& text, std::uint8_t attr) {
        for (std::size_t i = 0; i < text.size(); ++i) At(x + static_cast<int>(i), y) = Cell(text[i], attr);
    }

    std::string Paint() {
        std::string out;
        PaintScreen(shown, ScreenPicture{cells, curX, curY, shape}, style, out);
        // The model must decode in the character set the output was written in, so this comes
        // before Feed.
        model.charset = style.charset;
        model.Feed(out);
        return out;
    }
};

// Deterministic pseudo-random numbers for the screens below.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next(std::uint32_t below) {
        // Unsigned arithmetic wraps modulo 2^32, which is intended. The low bits of such a
        // generator repeat after short periods, so the lowest eight are dropped. From state 17 the
        // next state is 1042201148, shifted 4071098, and Next(4) gives 2. A below of 0 would
        // divide by zero.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

TEST(ScreenPainter, FirstPictureClearsAndPaintsEverything) {
    Painter p;
    p.Put(1, 1, "\xC9\xCD\xCD\xBB", 0x1F);
    p.Put(3, 10, "Part Number", 0x70);
    const std::string out = p.Paint();
    // rfind with position 0 can match only at the start, so this tests a prefix: attributes reset,
    // cursor home, then the clear, which thus happens in the default colours.
    EXPECT_EQ(out.rfind("\x1B[0m\x1B[H\x1B[2J", 0), 0u);
    EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
    // The message is evaluated only when the check fails, so faults[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(p.model.faults.empty()) << p.model.faults[0];
}

TEST(ScreenPainter, AnUnchangedScreenSendsNothing) {
    Painter p;
    p.Put(5, 5, "abc", 0x1E);
    p.curX = 7;
    p.curY = 5;
    p.shape = 0x0607;
    p.Paint();
    EXPECT_EQ(p.Paint(), "");
    // A blank that changes only its foreground looks the same: nothing to send.
    p.At(40, 20) = Cell(' ', 0x0E);
    // Character 0 shows as a blank too, so going from 0x0720 to 0x0700 is no visible change.
    p.At(41, 20) = Cell('\0', 0x07);
    EXPECT_EQ(p.Paint(), "");
}

// The steps build on each other: each expects the colour and cursor position the one before left
// behind, so they cannot be reordered or run alone.
TEST(ScreenPainter, SendsOnlyTheChangedRunsWithShortestMoves) {
    struct Step {
        const char* what;
        int x, y;
        std::string text;
        std::uint8_t attr;
        const char* expected;
    };
    // The attribute's colour bits run blue, green, red and the terminal's run red, green, blue. So
    // in 0x1E yellow 14 becomes 93 and blue 1 becomes 44, and background 4 is 41. Bit 7 is blink.
    // Coordinates equal to 1 are left out of a move, and after "C" the cursor is still on row 2,
    // so "D" needs only a column.
    const Step steps[] = {
        {"one cell", 10, 5, "X", 0x07, "\x1B[5;10HX"},
        {"a run in a new colour", 1, 1, "AB", 0x1E, "\x1B[H\x1B[93;44mAB"},
        {"same colour again: no SGR", 1, 2, "C", 0x1E, "\x1B[2HC"},
        {"only the background changes", 5, 2, "D", 0x4E, "\x1B[5G\x1B[41mD"},
        {"blink on", 1, 3, "E", 0xCE, "\x1B[3H\x1B[5mE"},
        {"blink off and the foreground", 3, 3, "F", 0x47, "\x1B[3G\x1B[37;25mF"},
        {"a bright foreground", 1, 4, "G", 0x49, "\x1B[4H\x1B[94mG"},
        {"a box glyph", 80, 25, "\xBC", 0x49, "\x1B[25;80H\xE2\x95\x9D"},
    };
    Painter p;
    // Takes the full first picture out of the way, so that the steps see differences alone.
    p.Paint();
    for (const Step& s : steps) {
        p.Put(s.x, s.y, s.text, s.attr);
        EXPECT_EQ(p.Paint(), s.expected) << s.what;
    }
    EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
}

TEST(ScreenPainter, RunsOnOneRowAreJoinedWhenThatIsCheaper) {
    Painter p;
    p.Put(10, 7, "a b c", 0x07);
    p.Paint();
    p.At(10, 7) = Cell('x', 0x07);
    p.At(14, 7) = Cell('y', 0x07);   // the unchanged "b" between them is rewritten
    // Rewriting the three cells between costs three bytes, while the move "\x1B[14G" would cost
    // five.
    EXPECT_EQ(p.Paint(), "\x1B[7;10Hx b y");
    p.At(10, 7) = Cell('1', 0x07);
    p.At(40, 7) = Cell('2', 0x07);   // far apart: a move on the same row
    // Reaching column 40 by rewriting would take 29 cells, against five bytes for the move.
    EXPECT_EQ(p.Paint(), "\x1B[10G1\x1B[40G2");
    // A blank takes only the background it needs; the foreground in force stays.
    p.Put(20, 7, "ab", 0x07);
    p.Put(23, 7, "c", 0x07);
    p.At(22, 7) = Cell('q', 0x1F);
    // Leaves "c" as the last cell written, so 0x07 is in force on row 7 when the next output
    // starts.
    p.Paint();
    p.At(22, 7) = Cell(' ', 0x1F);
    p.Put(20, 7, "AB", 0x07);
    p.Put(23, 7, "C", 0x07);
    EXPECT_EQ(p.Paint(), "\x1B[20GAB\x1B[44m \x1B[40mC");
    EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
}

TEST(ScreenPainter, CursorIsPlacedAndShapedLast) {
    Painter p;
    p.Paint();
    p.At(2, 2) = Cell('z', 0x07);
    p.curX = 40;
    p.curY = 12;
    p.shape = 0x0607;   // CursorNormal: underline
    // Writing cells moves the cursor, so its own place comes after them, then the shape, and it is
    // made visible last.
    EXPECT_EQ(p.Paint(), "\x1B[2;2Hz\x1B[12;40H\x1B[4 q\x1B[?25h");
    p.curX = 45;
    EXPECT_EQ(p.Paint(), "\x1B[45G");
    p.shape = 0x0307;   // CursorInsert: block
    EXPECT_EQ(p.Paint(), "\x1B[2 q");
    p.shape = 0x2000;   // hidden
    p.curX = 1;
    // The column changed as well, but a hidden cursor is not moved; the move is made up for when
    // it is shown again.
    EXPECT_EQ(p.Paint(), "\x1B[?25l");
    p.shape = 0x0307;   // shown again: the block is still known
    EXPECT_EQ(p.Paint(), "\x1B[G\x1B[?25h");
    EXPECT_TRUE(p.model.cursorVisible);
    EXPECT_EQ(p.model.cursorStyle, 2);
}

// The Linux console sets its cursor size with CSI ? n c, where 2 is an underline and 8 a full
// block, instead of the CSI n SP q form expected above.
TEST(ScreenPainter, LinuxConsoleCursorShapes) {
    Painter p;
    p.style.linuxConsole = true;
    p.shape = 0x0607;
    p.Paint();
    EXPECT_EQ(p.model.linuxCursor, 2);
    p.shape = 0x0307;
    EXPECT_EQ(p.Paint(), "\x1B[?8c");
    p.shape = 0x0B0C;   // the monochrome underline
    EXPECT_EQ(p.Paint(), "\x1B[?2c");
}

TEST(ScreenPainter, MovingTheHighlightBarSendsOnlyTwoRows) {
    Painter p;
    for (int y = 4; y <= 23; ++y) {
        std::string row = "PART-" + std::to_string(1000 + y) + "      WIDGET ASSEMBLY, BRASS    12    4.50  SHELF A";
        // Padding to 78 makes each row fill columns 2 to 79, the same span the bar covers.
        row.resize(78, ' ');
        p.Put(2, y, row, 0x1E);
    }
    // Only the attribute byte is replaced; the text under the bar stays.
    for (int x = 2; x <= 79; ++x) p.At(x, 8) = static_cast<std::uint16_t>((p.At(x, 8) & 0xFF) | 0x7000);
    p.Paint();
    for (int x = 2; x <= 79; ++x) {
        p.At(x, 8) = static_cast<std::uint16_t>((p.At(x, 8) & 0xFF) | 0x1E00);
        p.At(x, 9) = static_cast<std::uint16_t>((p.At(x, 9) & 0xFF) | 0x7000);
    }
    const std::string out = p.Paint();
    // Two rows of 78 cells take 156 bytes of text, which leaves 100 for colours and moves.
    // Repainting a third row would not fit.
    EXPECT_LE(out.size(), 256u);
    EXPECT_EQ(out.rfind("\x1B[8;2H", 0), 0u) << out;
    EXPECT_NE(out.find("\x1B[9;2H"), std::string::npos) << out;
    EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
}

// With 24-bit colour a row whose colours alternate (text, divider, text ...) is written
// colour by colour: each RGB colour is spelled out once, the runs reached by moves.
TEST(ScreenPainter, TrueColourBarMoveIsWrittenColourByColour) {
    Painter p;
    p.style.trueColour = true;
    for (int y = 4; y <= 23; ++y) {
        // The literal ends right after \xB3 because a hex escape takes all the hex digits that
        // follow, and the B of BRASS is one.
        std::string row = " AB-" + std::to_string(10000 + y * 37) + "         \xB3" +
                          "BRASS FITTING 3/4\"   \xB3" + std::to_string(y * 3) + "    5   12.50   19.95  SHELF";
        row.resize(78, ' ');
        p.Put(2, y, row, y % 2 ? 0x1F : 0x1B);
        // The dividers fall on columns 20 and 42 and are bright white in every row. Even rows have
        // text in another colour and so alternate; odd rows are of one colour throughout.
        p.At(20, y) = Cell('\xB3', 0x1F);
        p.At(42, y) = Cell('\xB3', 0x1F);
    }
    // Sets the bar's attribute on a row, or puts back the colours the row was filled with: 0x1F
    // for dividers and odd rows, 0x1B for the rest.
    auto bar = [&](int y, bool on) {
        for (int x = 2; x <= 79; ++x)
            p.At(x, y) = static_cast<std::uint16_t>((p.At(x, y) & 0xFF) |
                                                    (on ? 0x7000 : (x == 20 || x == 42 || y % 2 ? 0x1F00 : 0x1B00)));
    };
    bar(11, true);
    p.Paint();
    // The bar goes from 11 to 10, back to 11 and to 10 again, so both an even and an odd row are
    // left behind.
    for (const int from : {11, 10, 11}) {
        const int to = from == 11 ? 10 : 11;
        bar(from, false);
        bar(to, true);
        const std::string out = p.Paint();
        // The text takes 156 bytes here too, and setting one RGB foreground such as white takes
        // 19, so switching colour at every divider would soon use up the remaining 100.
        EXPECT_LE(out.size(), 256u) << "bar from row " << from;
        // Each colour of the row left behind is set once.
        std::size_t white = 0;
        for (std::size_t at = out.find("38;2;255;255;255"); at != std::string::npos;
             at = out.find("38;2;255;255;255", at + 1))
            ++white;
        EXPECT_LE(white, 1u) << out;
        ASSERT_EQ(CompareWithCells(p.model, p.cells), "");
        ASSERT_TRUE(p.model.faults.empty()) << p.model.faults[0];
    }
}

// Every character, each among others and each in a run of 16 cells of one attribute
// (the runs are written many cells at a time), in colour and without.
TEST(ScreenPainter, EveryCharacterAsAGlyphNeverAControlByte) {
    // Style 0 is the default, 1 has 24-bit colour, and 2 and 3 are without colour and differ in
    // the highlight value, 7 and 1.
    for (int styleNo = 0; styleNo < 4; ++styleNo) {
        for (const int run : {1, 16}) {
            Painter p;
            p.style.trueColour = styleNo == 1;
            p.style.noColour = p.model.monochrome = styleNo >= 2;
            p.style.highlight = styleNo == 3 ? 1 : 7;
            // The character is the number of the run and the attribute seven times that, both
            // modulo 256. With runs of one, cell 300 holds character 44 with attribute 52. As 7 is
            // odd, the attribute goes through all 256 values before it repeats.
            for (int i = 0; i < ScreenCells; ++i)
                p.cells[i] = static_cast<std::uint16_t>((i / run * 7 % 256) << 8 | (i / run % 256));
            const std::string out = p.Paint();
            // The cells are compared for the two coloured styles; the others are held to the fault
            // list and the byte check below.
            if (!p.style.noColour) {
                EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
            }
            EXPECT_TRUE(p.model.faults.empty()) << p.model.faults[0];
            for (std::size_t i = 0; i < out.size(); ++i) {
                // Unsigned, or the UTF-8 bytes from 0x80 up would be negative and fail the
                // comparison with 0x20.
                const auto b = static_cast<unsigned char>(out[i]);
                ASSERT_TRUE(b >= 0x20 || b == 0x1B) << "control byte " << int(b) << " at " << i;
                ASSERT_NE(b, 0x7F);
            }
        }
    }
}

TEST(ScreenPainter, AsciiTerminalsGetPrintableStandIns) {
    Painter p;
    p.style.charset = Charset::Ascii;
    // These fill rows 1 to 3 and sixteen columns of row 4, so the text on row 5 does not disturb
    // them.
    for (int i = 0; i < 256; ++i) p.cells[i] = static_cast<std::uint16_t>(0x0700 | i);
    p.Put(1, 5, "\xC9\xCD\xBB\xBA\x1A\x1B\x18\x19\x82", 0x07);   // the accent has no stand-in
    p.Paint();
    for (int i = 0; i < 256; ++i) {
        const char32_t g = p.model.cells[i].glyph;
        EXPECT_TRUE(g >= 0x20 && g < 0x7F) << "character " << i;
    }
    std::string row5;
    for (int x = 1; x <= 9; ++x) row5 += static_cast<char>(p.model.At(x, 5).glyph);
    EXPECT_EQ(row5, "+=+|><^v?");
    EXPECT_EQ(CompareWithCells(p.model, p.cells), "");
    EXPECT_TRUE(p.model.faults.empty()) << p.model.faults[0];
}

// Without colour a blank in reverse video shows its bold (and blink) as well: the form's
// field bar is sent alike in every cell, whatever lay there before; a blank not in
// reverse still shows its background only, and a change of its foreground sends nothing.
TEST(ScreenPainter, WithoutColourAReversedBlankShowsItsBold) {
    const struct {
        const char* before;
        std::uint16_t under;   // the cells the bar is drawn over
    } cases[] = {
        {"reversed blanks", Cell(' ', 0x70)},
        {"plain blanks", Cell(' ', 0x07)},
        {"bold reversed text", Cell('x', 0x7F)},
    };
    for (const auto& c : cases) {
        Painter p;
        p.style.noColour = true;
        p.model.monochrome = true;
        for (int x = 20; x <= 60; ++x) p.At(x, 7) = Cell(' ', 0x17);
        // Fifteen characters, columns 20 to 34, so the field starts at column 35. Its first three
        // cells then get the case's own contents, and the rest stay plain blanks.
        p.Put(20, 7, "Part Number  : ", 0x17);
        for (int x = 35; x <= 37; ++x) p.At(x, 7) = c.under;
        p.Paint();
        // Covers the three differing cells and thirteen that were alike, so a painter that skips
        // blanks by background alone would leave the bar uneven.
        for (int x = 35; x <= 50; ++x) p.At(x, 7) = Cell(' ', 0x3F);   // the bar, bright white on cyan
        p.Paint();
        for (int x = 35; x <= 50; ++x) {
            EXPECT_TRUE(p.model.At(x, 7).reverse && p.model.At(x, 7).bold) << c.before << ", column " << x;
        }
        EXPECT_TRUE(p.model.faults.empty()) << p.model.faults[0];
        EXPECT_EQ(p.Paint(), "");
        // Column 55 lies outside the bar, on a blank that is not reversed.
        p.At(55, 7) = Cell(' ', 0x1F);
        EXPECT_EQ(p.Paint(), "") << "a plain blank's foreground does not show";
    }
}

TEST(ScreenPainter, RandomChangesKeepTheTerminalEqualToTheMemory) {
    for (int styleNo = 0; styleNo < 4; ++styleNo) {
        Painter p;
        p.style.trueColour = styleNo == 1;
        p.style.linuxConsole = styleNo == 2;
        p.style.palette256 = styleNo == 3;
        // A fixed seed for each style makes a failing round repeat exactly.
        Lcg rnd{static_cast<std::uint32_t>(17 + styleNo)};
        for (int i = 0; i < ScreenCells; ++i)
            p.cells[i] = static_cast<std::uint16_t>(rnd.Next(65536));
        for (int round = 0; round < 300; ++round) {
            // About one round in four changes many places, up to 399; the others change at most
            // 11, where joining runs and short moves matter.
            const int changes = static_cast<int>(rnd.Next(4) == 0 ? rnd.Next(400) : rnd.Next(12));
            for (int c = 0; c < changes; ++c) {
                const int at = static_cast<int>(rnd.Next(ScreenCells));
                const int len = static_cast<int>(rnd.Next(6)) + 1;
                // Three quarters of the runs share one attribute, so that neighbouring changes
                // often have the same colour.
                const auto attr = static_cast<std::uint16_t>(rnd.Next(4) == 0 ? rnd.Next(256) : 0x1E);
                for (int k = 0; k < len && at + k < ScreenCells; ++k)
                    p.cells[at + k] = static_cast<std::uint16_t>(attr << 8 | rnd.Next(256));
            }
            p.curX = static_cast<int>(rnd.Next(80)) + 1;
            p.curY = static_cast<int>(rnd.Next(25)) + 1;
            p.shape = rnd.Next(3) == 0 ? 0x2000 : rnd.Next(2) ? 0x0607 : 0x0307;
            // Every fiftieth round the record is dropped while the model keeps its contents, so
            // the next paint has to be right without knowing what is shown.
            if (round % 50 == 49) ForgetShownScreen(p.shown);
            p.Paint();
            ASSERT_EQ(CompareWithCells(p.model, p.cells), "") << "style " << styleNo << " round " << round;
            ASSERT_TRUE(p.model.faults.empty()) << p.model.faults[0];
            // A hidden cursor is left wherever the painting ended, so its position is compared
            // only when it can be seen.
            if (p.shape != 0x2000) {
                ASSERT_EQ(p.model.x, p.curX);
                ASSERT_EQ(p.model.y, p.curY);
            }
            ASSERT_EQ(p.model.cursorVisible, p.shape != 0x2000);
            ASSERT_EQ(p.Paint(), "");
        }
    }
}

// A window of another size: the screen centred or at the top left, and at 24 rows without
// row 24 (the bar of row 25 on the last row). Random changes as above; the window shows
// each screen cell where the place puts it, the rest stays in the terminal's background,
// and a cursor on the left-out row is hidden.
TEST(ScreenPainter, TheScreenStandsWhereThePlacePutsIt) {
    // A place is the columns to the left, the rows above and the left-out row, with 0 for none.
    // Centring rounds down: 121 columns leave 41 over, so 20 go to the left, and 28 rows leave 3,
    // so 1 goes above.
    const struct {
        int cols, rows;
        bool topLeft;
        ScreenPlace place;
    } windows[] = {
        {80, 24, false, {0, 0, 24}},   {121, 24, false, {20, 0, 24}}, {88, 28, false, {4, 1, 0}},
        {88, 28, true, {0, 0, 0}},     {200, 50, false, {60, 12, 0}}, {80, 25, false, {0, 0, 0}},
    };
    for (const auto& w : windows) {
        const ScreenPlace place = PlaceInWindow(w.cols, w.rows, w.topLeft);
        ASSERT_EQ(place, w.place) << w.cols << " x " << w.rows;
        Painter p;
        p.model.cols = w.cols;
        p.model.rows = w.rows;
        // The model's cells have to match the new size before anything is fed to it.
        p.model.cells.assign(static_cast<std::size_t>(w.cols * w.rows), ModelCell{});
        Lcg rnd{static_cast<std::uint32_t>(w.cols * w.rows)};
        for (int round = 0; round < 60; ++round) {
            for (int c = 0; c < 30; ++c) {
                const int at = static_cast<int>(rnd.Next(ScreenCells));
                p.cells[at] = static_cast<std::uint16_t>(rnd.Next(65536));
            }
            p.curX = static_cast<int>(rnd.Next(80)) + 1;
            p.curY = static_cast<int>(rnd.Next(25)) + 1;
            p.shape = rnd.Next(2) ? 0x0607 : 0x2000;
            std::string out;
            // Called directly because Painter::Paint() passes no place.
            PaintScreen(p.shown, ScreenPicture{p.cells, p.curX, p.curY, p.shape, place}, p.style, out);
            p.model.Feed(out);
            ASSERT_TRUE(p.model.faults.empty()) << p.model.faults[0];
            // The screen as the window shows it, the left-out row taken as it should be.
            TerminalModel seen;
            int outside = 0;
            for (int row = 1; row <= w.rows; ++row)
                for (int col = 1; col <= w.cols; ++col) {
                    // Turns a window row back into a screen row; the comparison adds 1 from the
                    // left-out row on. With 24 rows, window row 23 is screen row 23 and window row
                    // 24 is screen row 25.
                    const int y = row - place.top + (place.hiddenRow && row - place.top >= place.hiddenRow);
                    const int x = col - place.left;
                    if (x >= 1 && x <= 80 && y >= 1 && y <= 25 && row > place.top)
                        seen.At(x, y) = p.model.At(col, row);
                    else if (p.model.At(col, row).glyph != U' ' || p.model.At(col, row).bg != -1)
                        ++outside;
                }
            // The window has no cells for this row, so it is filled in from the memory itself;
            // otherwise the comparison of all 25 rows would fail on it.
            for (int x = 1; place.hiddenRow && x <= 80; ++x) {
                const std::uint16_t cell = p.cells[(place.hiddenRow - 1) * 80 + x - 1];
                seen.At(x, place.hiddenRow) = ModelCell{BlankGlyph(cell & 0xFF) ? U' ' : Cp437ToUnicode(cell & 0xFF),
                                                        (cell >> 8) & 15, (cell >> 12) & 7, (cell & 0x8000) != 0};
            }
            ASSERT_EQ(CompareWithCells(seen, p.cells), "") << w.cols << " x " << w.rows << " round " << round;
            ASSERT_EQ(outside, 0) << "cells painted outside the screen";
            const bool shown = p.shape != 0x2000 && p.curY != place.hiddenRow;
            ASSERT_EQ(p.model.cursorVisible, shown);
            if (shown) {
                ASSERT_EQ(p.model.x, p.curX + place.left);
                // Rows below the left-out one move up by one: cursor row 25 is window row 24 when
                // row 24 is left out.
                ASSERT_EQ(p.model.y, p.curY + place.top - (place.hiddenRow && p.curY > place.hiddenRow));
            }
        }
    }
}

}  // namespace
