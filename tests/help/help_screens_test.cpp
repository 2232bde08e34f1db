// Every help page drawn over a calling screen and compared as a whole with its golden
// picture, with the cursor rule and the key that leaves it.

#include "help/help_pages.h"

#include "database/part_index.h"
#include "help_fixture.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Text of the help area: column c, row r of the area is screen column c + 1, row r + 1.
std::string AreaText(const HeadlessConsole& console, int column, int row, int length) {
    return console.Text(column + 1, row + 1, length);
}
std::uint8_t AreaAttr(const HeadlessConsole& console, int column, int row) {
    return console.Attr(column + 1, row + 1);
}

struct Page {
    const char* name;
    void (*show)();
    bool hidesCursor;   // hidden while shown, CursorNormal after; otherwise untouched
};

void Main25At7() {
    PartCount = 25;
    ShowMainHelp(7);
}
void SubList3000At125() { ShowSubListHelp(3000, 125); }
void FindTextDescription() { ShowFindTextHelp("DESCRIPTION FIELD"); }

const Page Pages[] = {
    {"main", Main25At7, false},
    {"edit", ShowEditHelp, true},
    {"sub_list", SubList3000At125, false},
    {"search", ShowSearchHelp, false},
    {"find_part", ShowFindPartHelp, true},
    {"find_text", FindTextDescription, true},
    {"reports", ShowReportsHelp, true},
    {"fields", ShowFieldsHelp, true},
    {"text_entry", ShowTextEntryHelp, true},
    {"totals", ShowTotalsHelp, false},
};

void PrintTo(const Page& page, std::ostream* out) { *out << page.name; }

class HelpPage : public testing::TestWithParam<Page> {};

TEST_P(HelpPage, ShowsItsPageOverTheCallersBarsAndGivesTheScreenBack) {
    const Page& page = GetParam();
    HeadlessConsole console;
    // An unusual shape, so that both a change and its absence show.
    DrawCallingScreen(CursorInsert);
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({F9});   // F9 on a help page only closes it

    page.show();

    EXPECT_TRUE(console.ScriptDone()) << "the leaving key was not read whole";
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(CallingScreenNotBack(page.hidesCursor ? CursorNormal : CursorInsert), "") << console.Dump();
    ASSERT_TRUE(shot.taken);
    EXPECT_EQ(shot.console.cursorShape, page.hidesCursor ? CursorHidden : CursorInsert);
    // The page writes only inside the frame: columns 2 to 79, rows 2 to 23.
    EXPECT_EQ(shot.console.winX1, 2);
    EXPECT_EQ(shot.console.winY1, 2);
    EXPECT_EQ(shot.console.winX2, 79);
    EXPECT_EQ(shot.console.winY2, 23);
    PutBack(shot);
    ExpectScreenMatchesGolden(console, std::string("help_") + page.name + ".txt");
}

INSTANTIATE_TEST_SUITE_P(AllPages, HelpPage, testing::ValuesIn(Pages),
                         [](const testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

struct Counters {
    int count;
    int position;
    const char* left;    // "count:position"
    const char* total;
    const char* current;
};

const Counters CounterCases[] = {
    {0, 0, "0000:0000", "0000", "0000"},
    {25, 7, "0025:0007", "0025", "0007"},
    {3000, 125, "3000:0125", "3000", "0125"},
};

TEST(HelpCounters, MainHelpShowsPartCountAndHighlightOverItsZeros) {
    for (const Counters& c : CounterCases) {
        SCOPED_TRACE(c.left);
        HeadlessConsole console;
        DrawCallingScreen(CursorHidden);
        PartCount = static_cast<std::int16_t>(c.count);
        PageShot shot;
        SnapshotAtNextKeyRead(shot);
        console.Type({Enter});
        ShowMainHelp(c.position);
        PutBack(shot);
        EXPECT_EQ(AreaText(console, 3, 19, 9), c.left);
        EXPECT_EQ(AreaText(console, 15, 19, 4), c.total);
        EXPECT_EQ(AreaText(console, 15, 20, 4), c.current);
        for (int col = 3; col <= 11; ++col) EXPECT_EQ(AreaAttr(console, col, 19), 0x70);
        for (int col = 15; col <= 18; ++col) {
            EXPECT_EQ(AreaAttr(console, col, 19), 0x70);
            EXPECT_EQ(AreaAttr(console, col, 20), 0x70);
        }
        // The capacity line is there whatever the count.
        EXPECT_EQ(AreaText(console, 10, 21, 61), "The maximun number of records allowed in the Database = 3000 ");
    }
}

TEST(HelpCounters, SubListHelpShowsCountAndPositionOneColumnFurtherLeft) {
    for (const Counters& c : CounterCases) {
        SCOPED_TRACE(c.left);
        HeadlessConsole console;
        DrawCallingScreen(CursorHidden);
        PartCount = 2999;   // the Sub-List's own figures count, not the database's
        PageShot shot;
        SnapshotAtNextKeyRead(shot);
        console.Type({Enter});
        ShowSubListHelp(c.count, c.position);
        PutBack(shot);
        EXPECT_EQ(AreaText(console, 2, 19, 10), std::string(c.left) + " ");
        EXPECT_EQ(AreaText(console, 15, 19, 4), c.total);
        EXPECT_EQ(AreaText(console, 15, 20, 4), c.current);
    }
}

TEST(HelpPages, TheLeavingKeyIsConsumedAndTheNextKeyReachesTheCaller) {
    HeadlessConsole console;
    DrawCallingScreen(CursorHidden);
    console.Type({F9, F10});
    ShowMainHelp(1);
    EXPECT_EQ(ReadKeyCode(), KeyF10);
    console.Type({"x", Enter});
    ShowEditHelp();
    EXPECT_EQ(ReadKeyCode(), KeyEnter);
}

TEST(HelpPages, FindTextHelpNamesTheCommentFieldInTitleAndSecondLine) {
    HeadlessConsole console;
    DrawCallingScreen(CursorNormal);
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({Esc});
    ShowFindTextHelp("COMMENT TEXT FIELD");
    PutBack(shot);
    // 47 characters centred in 78: 15 blanks before.
    EXPECT_EQ(AreaText(console, 1, 2, 62), std::string(15, ' ') + "Help... Find Search String \"COMMENT TEXT FIELD\"");
    EXPECT_EQ(AreaText(console, 8, 7, 71),
              "the COMMENT TEXT FIELD of the database.  If a string match is" + std::string(10, ' '));
    EXPECT_EQ(AreaAttr(console, 16, 2), 0x7F);
    EXPECT_EQ(AreaAttr(console, 12, 7), 0x70);
}

}  // namespace
