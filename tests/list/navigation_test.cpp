// The vertical moves, the page placed after a jump and the status row, over list states
// alone: no database is needed.

#include "list/list_view.h"
#include "platform/console/console.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Positions count from 1: top is the entry on the first row of the page and current the
// highlighted one. The page is 20 rows, or fewer when the list is shorter, so State(5, 1, 4) has 5
// visible rows. The can... flags are not set here; DrawStatusRow works them out.
ListState State(int count, int top, int current) {
    ListState list;
    list.count = static_cast<std::int16_t>(count);
    list.visible = static_cast<std::uint8_t>(std::min(count, RowsPerPage));
    list.top = static_cast<std::int16_t>(top);
    list.current = static_cast<std::int16_t>(current);
    return list;
}

// One move applied to one state, with the top and highlight it must leave.
struct MoveCase {
    const char* what;
    void (*move)(ListState&);
    int count, top, current;
    int wantTop, wantCurrent;
};

TEST(Navigation, MovesGiveTheFiguresOfTheExamples) {
    // A page move shifts top by 19 and puts the highlight on row 11: 41 becomes 60 with the
    // highlight on 70. Near an end it goes to the first or last page instead, so 60 gives 81, not
    // 79. Line moves turn the page by 18: Up from 42 on top 41 gives top 23 with 41 on row 19, and
    // Down from 59 gives top 59 with 60 on row 2.
    const MoveCase cases[] = {
        {"PgDn from the middle of 100", ListPageDown, 100, 41, 51, 60, 70},
        {"PgDn again", ListPageDown, 100, 60, 70, 81, 91},
        {"PgUp from the last page", ListPageUp, 100, 81, 91, 62, 72},
        {"PgUp near the start stops at 1", ListPageUp, 100, 15, 20, 1, 11},
        {"PgDn on 30 parts goes to the last page", ListPageDown, 30, 1, 5, 11, 21},
        {"End", ListEnd, 100, 62, 72, 81, 100},
        {"End on 15 parts", ListEnd, 15, 1, 3, 1, 15},
        {"Home", ListHome, 100, 81, 100, 1, 1},
        {"Up within the page", ListLineUp, 100, 41, 50, 41, 49},
        {"Up from the 2nd row turns the page by 18", ListLineUp, 100, 41, 42, 23, 41},
        {"Up from the 2nd row near the start", ListLineUp, 100, 15, 16, 1, 15},
        {"Up from position 2", ListLineUp, 100, 1, 2, 1, 1},
        {"Down within the page", ListLineDown, 100, 41, 50, 41, 51},
        {"Down from the 19th row turns the page by 18", ListLineDown, 100, 41, 59, 59, 60},
        {"Down from the 19th row near the end", ListLineDown, 100, 62, 80, 81, 81},
        {"Down to the last of 20", ListLineDown, 20, 1, 19, 1, 20},
        {"Down to the last of 5", ListLineDown, 5, 1, 4, 1, 5},
        // Where the last page would leave the highlight above the list, the page turns
        // by 18 rows instead, so the highlight stays on row 2.
        {"Down from the 19th row, top = count - 40", ListLineDown, 100, 60, 78, 78, 79},
        {"Down from the 19th row, top = count - 39", ListLineDown, 100, 61, 79, 79, 80},
    };
    for (const MoveCase& c : cases) {
        ListState list = State(c.count, c.top, c.current);
        // The move is called directly, without HandleListKey and its indicator flags, so the
        // figures test the arithmetic alone.
        c.move(list);
        EXPECT_EQ(list.top, c.wantTop) << c.what;
        EXPECT_EQ(list.current, c.wantCurrent) << c.what;
    }
}

// The usual top is position - 10, so 50 gives 40. Positions from count - 10 on take the last page,
// whose top is count - 19: of 100 parts, 89 still gives 79 but 90 gives 81. With 21 parts,
// position 11 gives 2 for the same reason. The top is never below 1, even for an empty list.
TEST(Navigation, CentreViewPlacesThePartOnTheEleventhRowOrAnEndPage) {
    const struct {
        int count, position, wantTop;
    } cases[] = {
        {100, 50, 40}, {100, 10, 1}, {100, 11, 1}, {100, 12, 2},
        {100, 90, 81}, {100, 89, 79}, {100, 95, 81}, {100, 100, 81},
        {21, 11, 2},   {0, 1, 1},     {3000, 3000, 2981},
    };
    for (const auto& c : cases) {
        const ListState list = State(c.count, 1, 1);
        EXPECT_EQ(CentreView(list, static_cast<std::int16_t>(c.position)), c.wantTop)
            << c.count << " parts, position " << c.position;
    }
    // Fifteen parts fit on one page, so no position may move the top.
    for (int position = 1; position <= 15; ++position)
        EXPECT_EQ(CentreView(State(15, 1, 1), static_cast<std::int16_t>(position)), 1);
}

// Whatever keys are pressed, the page stays within the list and the highlight on one
// of its rows: never on the heading or the frame, never past the last entry.
TEST(Navigation, TheHighlightNeverLeavesThePage) {
    HeadlessConsole console;
    InitScreen();
    DrawListFrame();
    // Down stands three times and Up twice, so line moves come up more often than jumps and the
    // highlight reaches rows in mid-page.
    const KeyCode keys[] = {KeyPgUp, KeyPgDn, KeyUp, KeyDown, KeyDown, KeyDown, KeyUp, KeyHome, KeyEnd};
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The counts lie around one, two and three pages of 20, where the choice between a normal turn
    // and the last page changes.
    for (int count : {1, 2, 5, 19, 20, 21, 39, 40, 41, 42, 59, 60, 61, 100, 3000}) {
        ListState list = State(count, 1, 1);
        list.current = static_cast<std::int16_t>(count / 2 + 1);
        // Half a page above the middle entry is a valid top for these counts: 1 part gives 1 - 0 =
        // 1, and 21 parts give 11 - 10 = 1.
        list.top = static_cast<std::int16_t>(list.current - list.visible / 2);
        for (int step = 0; step < 3000; ++step) {
            // HandleListKey obeys the flags set here, so the status row must be drawn again after
            // every move, before the next key.
            DrawStatusRow(list);
            const KeyCode key = keys[random() % std::size(keys)];
            ASSERT_TRUE(HandleListKey(list, key));
            ASSERT_GE(list.top, 1) << count;
            // The highest top still fills the page: 100 - 20 + 1 = 81. A list shorter than a page
            // has top 1.
            ASSERT_LE(list.top, std::max(count - list.visible + 1, 1)) << count;
            ASSERT_GE(list.current, list.top) << count << " key " << int(key);
            ASSERT_LE(list.current, list.top + list.visible - 1) << count << " key " << int(key);
        }
    }
}

TEST(Navigation, DownFromTheTopVisitsEveryPositionInTurn) {
    HeadlessConsole console;
    InitScreen();
    DrawListFrame();
    for (int count : {5, 20, 21, 41, 100}) {
        for (int start : {1, 41}) {
            if (start > count - 19) continue;
            ListState list = State(count, start, start);
            if (start > 1) ListPageDown(list);   // top count - 40 on 100 parts: 60
            // Starting from 41 of 100, the page-down leaves the highlight on 70, so 71 to 100 must
            // follow one by one. A page turn that skipped or repeated an entry would show here.
            for (int expected = list.current + 1; expected <= count; ++expected) {
                DrawStatusRow(list);
                // If the flag were off too early, the key would be ignored and the last entries
                // could not be reached.
                ASSERT_TRUE(list.canDown);
                HandleListKey(list, KeyDown);
                ASSERT_EQ(list.current, expected) << count << " parts from " << start;
            }
            DrawStatusRow(list);
            EXPECT_FALSE(list.canDown);
        }
    }
}

TEST(Navigation, KeysWhoseIndicatorIsOffDoNothing) {
    HeadlessConsole console;
    InitScreen();
    DrawListFrame();
    ListState list = State(100, 1, 1);
    DrawStatusRow(list);
    for (KeyCode key : {KeyPgUp, KeyUp, KeyHome, KeyLeft, KeyCtrlLeft}) {
        // A list key with its indicator off still returns true: it counts as handled and changes
        // nothing. False is for keys that are not the list's, such as F5 and Enter below, which
        // are left to the caller.
        EXPECT_TRUE(HandleListKey(list, key));
        EXPECT_EQ(list.top, 1);
        EXPECT_EQ(list.current, 1);
        EXPECT_EQ(list.panColumn, 1);
    }
    EXPECT_FALSE(HandleListKey(list, KeyF5));
    EXPECT_FALSE(HandleListKey(list, KeyEnter));
    // Neither the ignored keys nor the refused ones ring the bell here; ReadListKey does that.
    EXPECT_EQ(console.bells, 0);
}

TEST(Pan, StepsOf17BetweenOneAnd52) {
    ListState list = State(100, 41, 51);
    // Stands for a page already drawn. A pan that moves must set drawnTop to 0, a value no top can
    // have, since tops start at 1.
    list.drawnTop = 41;
    PanRight(list);
    EXPECT_EQ(list.panColumn, 18);
    EXPECT_TRUE(list.canPanLeft);
    EXPECT_EQ(list.drawnTop, 0);
    PanRight(list);
    PanRight(list);
    EXPECT_EQ(list.panColumn, 52);
    // Set again so that the next press can show it leaves drawnTop alone: at 52 there is nothing
    // further right, so no redraw is asked for.
    list.drawnTop = 41;
    PanRight(list);   // the fourth press changes nothing
    EXPECT_EQ(list.panColumn, 52);
    EXPECT_EQ(list.drawnTop, 41);
    PanLeft(list);
    EXPECT_EQ(list.panColumn, 35);
    EXPECT_TRUE(list.canPanLeft);
    PanToStart(list);
    EXPECT_EQ(list.panColumn, 1);
    EXPECT_FALSE(list.canPanLeft);
    PanToEnd(list);
    EXPECT_EQ(list.panColumn, 52);
    EXPECT_TRUE(list.canPanLeft);
    // Three steps back from 52 pass 35 and 18 and end at 1, where the left indicator goes off.
    PanLeft(list);
    PanLeft(list);
    PanLeft(list);
    EXPECT_EQ(list.panColumn, 1);
    EXPECT_FALSE(list.canPanLeft);
}

// ---- The status row ----

class StatusRow : public ::testing::Test {
protected:
    void SetUp() override {
        InitScreen();
        DrawListFrame();
    }
    HeadlessConsole console;
};

TEST_F(StatusRow, ShowsTheIndicatorsThatAreOnInRed) {
    // A highlight in the middle of the list, with entries beyond the page on both sides, turns on
    // every vertical indicator.
    ListState list = State(125, 41, 63);
    // Set by hand because the pan functions maintain this flag, while DrawStatusRow only shows it.
    // It sets canPanRight itself, as checked at the end.
    list.canPanLeft = true;
    DrawStatusRow(list);
    EXPECT_EQ(console.Text(2, 25, 6), "Scroll");
    EXPECT_EQ(console.Attr(2, 25), 0x71);
    EXPECT_EQ(console.Text(9, 25, 4), "PgUp");
    EXPECT_EQ(console.Text(14, 25, 4), "PgDn");
    EXPECT_EQ(console.Text(19, 25, 2), "↑↓");
    EXPECT_EQ(console.Text(22, 25, 4), "Home");
    EXPECT_EQ(console.Text(27, 25, 3), "End");
    for (int column : {9, 14, 19, 20, 22, 27, 58, 60}) EXPECT_EQ(console.Attr(column, 25), 0x74) << column;
    EXPECT_EQ(console.Text(47, 25, 14), "Window Pan ← →");
    EXPECT_EQ(console.Attr(47, 25), 0x71);
    EXPECT_EQ(console.Text(70, 25, 9), "0125:0063");
    EXPECT_EQ(console.Attr(70, 25), 0x70);
    EXPECT_EQ(console.Text(67, 25, 1), "│");
    EXPECT_TRUE(list.canPgUp && list.canPgDn && list.canUp && list.canDown && list.canHome && list.canEnd);
    EXPECT_TRUE(list.canPanRight);
}

TEST_F(StatusRow, ErasesTheIndicatorsOfThePreviousPass) {
    ListState list = State(100, 41, 51);
    DrawStatusRow(list);
    // Moves the list without touching the status row, so the old indicators remain until the next
    // draw, which must blank them and recompute the flags.
    ListHome(list);
    DrawStatusRow(list);
    EXPECT_EQ(console.Text(2, 25, 31), "Scroll      PgDn  ↓      End   ");
    EXPECT_FALSE(list.canPgUp || list.canUp || list.canHome);
    EXPECT_EQ(console.Text(70, 25, 9), "0100:0001");
    EXPECT_EQ(console.Text(58, 25, 1), " ");
}

TEST_F(StatusRow, OnePartShowsOnlyThePanToTheRight) {
    ListState list = State(1, 1, 1);
    DrawStatusRow(list);
    // With a single entry there is nowhere to go, so even the "Scroll" label is left out. Panning
    // stays possible because the row is wider than the window.
    EXPECT_EQ(console.Text(1, 25, 33), std::string(33, ' '));
    EXPECT_EQ(console.Text(47, 25, 14), "Window Pan   →");
    EXPECT_EQ(console.Text(70, 25, 9), "0001:0001");
}

TEST_F(StatusRow, AnEmptyListShowsTheZeroCounterAndIsBlankedOnEveryPass) {
    ListState list = State(0, 1, 1);
    ConSetAttr(0x70);
    // The high byte is the attribute, 0x70, and the low byte the character, 0x58 or 'X'. Drawing
    // the status row of an empty list must wipe it, but leave the heading on row 2.
    WriteCell(30, 10, 0x7058);   // something left in the list area
    DrawStatusRow(list);
    EXPECT_EQ(console.Text(70, 25, 9), "0000:0000");
    EXPECT_EQ(console.Attr(70, 25), 0x70);
    EXPECT_EQ(console.Text(1, 25, 66), std::string(66, ' '));
    EXPECT_EQ(console.Char(30, 10), ' ');
    EXPECT_FALSE(list.canPanRight || list.canDown || list.canEnd);
    EXPECT_EQ(console.Text(5, 2, 11), "Part Number");
}

TEST_F(StatusRow, CountsUpToFourDigits) {
    ListState list = State(3000, 2981, 3000);
    DrawStatusRow(list);
    EXPECT_EQ(console.Text(70, 25, 9), "3000:3000");
    // A short counter after a long one: the leading zeros keep it four digits wide, so nothing of
    // 3000 remains.
    list = State(7, 1, 7);
    DrawStatusRow(list);
    EXPECT_EQ(console.Text(70, 25, 9), "0007:0007");
}

TEST_F(StatusRow, ReadListKeyHighlightsTheCurrentRowWhileWaiting) {
    ListState list = State(100, 41, 51);
    ConSetAttr(0x70);
    // The list starts on screen row 4, so entry 51 on top 41 is on row 4 + 10 = 14.
    WriteAt("ROW ELEVEN", 3, 14);
    console.Type({Down});
    // Drops the earlier waits, so that keyWaits holds only the one made by ReadListKey.
    console.ForgetSnapshots();
    EXPECT_EQ(ReadListKey(list, Green), KeyDown);
    ASSERT_EQ(console.keyWaits.size(), 1u);
    const bt::Snapshot& shown = console.keyWaits.front();
    // The bar exists only during the wait, so it is read from the snapshot. It covers columns 2 to
    // 79 and leaves the frame at 1 and 80 alone. The 2 in 0x2E is the Green passed in.
    for (int column : {1, 2, 3, 79, 80})
        EXPECT_EQ(shown.Attr(column, 14), column == 1 || column == 80 ? 0x7F : 0x2E) << column;
    EXPECT_EQ(shown.Char(3, 14), 'R');
    // After the key the row has its old attribute back, with its text unchanged.
    EXPECT_EQ(console.Attr(3, 14), 0x70);
    EXPECT_EQ(console.Text(3, 14, 10), "ROW ELEVEN");
}

TEST_F(StatusRow, ReadListKeyRefusesOrdinaryKeysWithTheBell) {
    ListState list = State(10, 1, 3);
    // The first three keys are neither list keys nor accepted by the caller's loop, so they ring
    // once apiece and the wait goes on until Enter returns.
    console.Type({"x", Esc, "7", Enter});
    EXPECT_EQ(ReadListKey(list, Magenta), KeyEnter);
    EXPECT_EQ(console.bells, 3);
}

}  // namespace
