/*
 * Draws windows, frames, shadows and bars on a headless console and reads back characters,
 * attributes and the cursor. Each test creates the HeadlessConsole first and then calls
 * InitScreen, which leaves the base screen as window depth 1. An attribute holds the background in
 * bits 4 to 6 and the foreground in the low four, so 0x5F is white on magenta. Whole-screen
 * restoration is checked through a ScreenBeneath taken before the change.
 */
#include "platform/console/console.h"
#include "screen/windows.h"
#include "platform/host/program_end.h"
#include "support/headless.h"
#include "support/screen_beneath.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowStack, OpenWindowClearsItsRectangleAndPutsTheCursorTopLeft) {
    HeadlessConsole console;
    InitScreen();
    OpenWindow(20, 10, 60, 16, Blue);
    EXPECT_EQ(console.Attr(20, 10) & 0x70, 0x10);
    EXPECT_EQ(console.Attr(60, 16) & 0x70, 0x10);
    EXPECT_EQ(console.Attr(61, 16) & 0x70, 0x00);
    EXPECT_EQ(console.CursorColumn(), 20);
    EXPECT_EQ(console.CursorRow(), 10);
    ConWrite("X");
    EXPECT_EQ(console.Char(20, 10), 'X');
}

TEST(WindowStack, CloseWindowUndoesEverythingDrawnWhileOpen) {
    HeadlessConsole console;
    InitScreen();
    // A window, attribute and cursor unlike the starting ones show that CloseWindow restores what
    // was there rather than resetting it.
    ConWindow(5, 5, 30, 12);
    ConSetAttr(0x4E);
    ConGotoXY(3, 4);
    const ScreenBeneath before;
    OpenWindow(16, 14, 65, 20, Green);
    // The drawing reaches beyond the popup's rectangle, so saving only the cells under the popup
    // would not be enough.
    DrawFrame(1, 1, 80, 25);
    DrawShadow(16, 14, 65, 20);
    ClearCommandBars();
    ConWrite("stray text");
    CloseWindow();
    EXPECT_EQ(before.NotBack(), "");
    EXPECT_EQ(WindowDepth, 1);
}

TEST(WindowStack, SixPopupsOpenTheSeventhEndsTheProgramAfterFiveSeconds) {
    HeadlessConsole console;
    InitScreen();
    for (int i = 0; i < 6; ++i) OpenWindow(1, 1 + i, 80, 10 + i, Blue);
    EXPECT_EQ(WindowDepth, 7);
    try {
        OpenWindow(10, 10, 20, 20, Green);
        FAIL() << "the seventh window opened";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code, 0);
        EXPECT_FALSE(end.runtimeError);
    }
    // The refused window is not counted: the depth stays at the base screen plus six popups.
    EXPECT_EQ(WindowDepth, 7);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(console.nowMs, 5000u);
    bool found = false;
    for (int r = 1; r <= 25; ++r)
        found = found || console.Row(r).find("ERROR -- MAX WINDOWS have been exceeded !!!") != std::string::npos;
    EXPECT_TRUE(found) << console.Dump();
}

TEST(Frames, FrameOnOneBackgroundIsWhiteOnIt) {
    HeadlessConsole console;
    InitScreen();
    OpenWindow(10, 5, 30, 9, Magenta);
    DrawFrame(10, 5, 30, 9);
    EXPECT_EQ(console.Text(10, 5, 3), "╔══");
    EXPECT_EQ(console.Text(30, 5, 1), "╗");
    EXPECT_EQ(console.Text(10, 7, 1), "║");
    EXPECT_EQ(console.Text(30, 7, 1), "║");
    EXPECT_EQ(console.Text(10, 9, 2), "╚═");
    EXPECT_EQ(console.Text(30, 9, 1), "╝");
    for (auto [c, r] : {std::pair{10, 5}, {30, 5}, {10, 7}, {30, 7}, {20, 9}, {30, 9}})
        EXPECT_EQ(console.Attr(c, r), 0x5F) << c << "," << r;
}

TEST(Frames, FrameOverMixedBackgroundsTakesTheDocumentedCells) {
    HeadlessConsole console;
    InitScreen();
    // Left half blue, right half red, on rows 1..5.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 20; ++c) WriteCell(c, r, static_cast<std::uint16_t>((c <= 10 ? 0x1E : 0x4E) << 8 | ' '));
    // Attribute 0x2E over a blank. Without this one green cell the corner's neighbour would be red
    // like the corner itself, and the test could not tell which of the two gave the background.
    WriteCell(19, 1, 0x2E20);   // the cell left of the top-right corner: green
    DrawFrame(1, 1, 20, 5);
    EXPECT_EQ(console.Attr(15, 1), 0x4F);   // own cell
    EXPECT_EQ(console.Attr(20, 1), 0x2F);   // cell just left of it
    EXPECT_EQ(console.Attr(20, 3), 0x1F);   // right side takes the left side's background
}

TEST(Frames, ShadowDarkensTwoColumnsRightAndOneRowBelowKeepingCharacters) {
    HeadlessConsole console;
    InitScreen();
    WriteCell(66, 15, 0x1E41);
    const std::uint16_t shape = Console.cursorShape;
    DrawShadow(16, 14, 65, 20);
    // 0x1E41 becomes 0x0841: the character byte 0x41 stays and only the attribute byte changes.
    EXPECT_EQ(ReadCell(66, 15), 0x0841);
    EXPECT_EQ(console.Attr(67, 20), 0x08);
    // The shadow is offset from the window: its right columns begin at row 15, one below the top,
    // and its bottom row begins at column 18, two right of the left edge. The cells just before
    // those keep 0x0F.
    EXPECT_EQ(console.Attr(66, 14), 0x0F);
    EXPECT_EQ(console.Attr(18, 21), 0x08);
    EXPECT_EQ(console.Attr(67, 21), 0x08);
    EXPECT_EQ(console.Attr(17, 21), 0x0F);
    EXPECT_EQ(Console.cursorShape, shape);
}

TEST(Frames, DividerAndHighlightBar) {
    HeadlessConsole console;
    InitScreen();
    OpenWindow(1, 1, 80, 25, LightGrey);
    DrawFrame(1, 3, 80, 24);
    DrawDivider(19, 3, 24);
    EXPECT_EQ(console.Text(19, 3, 1), "╤");
    EXPECT_EQ(console.Text(19, 10, 1), "│");
    EXPECT_EQ(console.Text(19, 24, 1), "╧");
    EXPECT_EQ(console.Attr(19, 10), 0x7F);
    // Taken after the frame and divider are drawn, so UnhighlightBar must bring back the exact
    // cells beneath the bar.
    const ScreenBeneath before;
    HighlightBar(25, 12, 56, Green, Yellow);
    EXPECT_EQ(console.Attr(25, 12), 0x2E);
    EXPECT_EQ(console.Attr(56, 12), 0x2E);
    UnhighlightBar(25, 12, 56);
    EXPECT_EQ(before.NotBack(), "");
}

TEST(Frames, ClearCommandBarsBlanksRowsOneAndTwentyFiveOnBrown) {
    HeadlessConsole console;
    InitScreen();
    ConWindow(10, 10, 20, 12);
    ConSetAttr(0x1E);
    // Relative to the window at 10,10, so on the screen the cursor stands at 10 + 2 - 1 = 11 both
    // ways, where it must still be after the clearing.
    ConGotoXY(2, 2);
    ClearCommandBars();
    EXPECT_EQ(console.Attr(1, 1), 0x6E);
    EXPECT_EQ(console.Attr(80, 25), 0x6E);
    EXPECT_EQ(Console.attr, 0x1E);
    EXPECT_EQ(console.CursorColumn(), 11);
    EXPECT_EQ(console.CursorRow(), 11);
}

}  // namespace
