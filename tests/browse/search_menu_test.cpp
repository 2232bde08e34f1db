// The search menu of F2: its boxes, the part-number search, the two text searches whose
// Sub-Lists hand a part back to the EDIT screen, and the help pages of its boxes.

#include "browse/edit_screen.h"
#include "support/parts_fixture.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

using SearchMenuTest = PartsScreen;

// The nine cells at the right of the bottom line: number of parts, colon, highlighted position, as
// in "0100:0051".
std::string Counter(const HeadlessConsole& console) { return console.Text(70, 25, 9); }

// Looks through the 25 rows one at a time, so a text broken across two rows is not found. It reads
// what the console holds now, which is why the tests call ShowPictureAtKey first.
bool ScreenShows(const HeadlessConsole& console, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (console.Row(row).find(text) != std::string::npos) return true;
    return false;
}

// Springs at 7, 27, 47, 67 and 87; a spare part comment on 3 and 30.
void Springs(int n, PartRecord& r) {
    // Among 100 parts the remainder 7 picks five, and they keep their place in part-number order
    // because only the description changes.
    if (n % 20 == 7) r.Description.Assign(Padded("SPRING " + std::to_string(n), 16));
    if (n == 3 || n == 30) r.Comment.Assign(Padded("SPARE PART", 20));
}

TEST_F(SearchMenuTest, MenuBoxAndCommandBar) {
    Open(100);
    // Pictures are numbered from 0 by the key being awaited, and each character of a typed string
    // counts as one key. Here picture 1 is the menu waiting for the first F10.
    console.Type({F2, F10, F10});
    RunEditScreen();
    ShowPictureAtKey(1);
    ExpectScreenMatchesGolden(console, "browse_search_menu.txt");
    EXPECT_EQ(console.Text(61, 1, 2), "F9");
    EXPECT_EQ(console.Attr(61, 1), 0x6F);
    EXPECT_EQ(console.Text(64, 1, 4), "Help");
    EXPECT_EQ(console.Attr(64, 1), 0x6E);
    EXPECT_EQ(console.Text(70, 1, 10), "F10 Return");
    EXPECT_EQ(console.Text(1, 25, 80), std::string(80, ' '));
    // The mask 0x70 keeps only the background bits of the attribute, so the foreground colour is
    // left unchecked here and in the box below.
    EXPECT_EQ(console.Attr(1, 25) & 0x70, 0x60);
    EXPECT_EQ(console.Text(21, 8, 1), "╔");
    EXPECT_EQ(console.Text(60, 16, 1), "╝");
    EXPECT_EQ(console.Attr(30, 12) & 0x70, 0x50);
    EXPECT_EQ(console.Attr(28, 10), 0x5E);   // the menu's texts, yellow on magenta
    // F10 on the menu went back to the EDIT screen, which F10 then ended.
    ShowPictureAtKey(2);
    EXPECT_EQ(console.Text(34, 25, 6), " Edit ");
    EXPECT_FALSE(ScreenShows(console, "Search by"));
}

TEST_F(SearchMenuTest, APartNumberTypedInLowerCaseIsFound) {
    Open(100);
    console.Type({F2, F2, "p-0042", Enter, F10});
    RunEditScreen();
    ShowPictureAtKey(2);
    ExpectScreenMatchesGolden(console, "browse_find_part.txt");
    EXPECT_EQ(console.CursorShape(), CursorNormal);
    EXPECT_EQ(console.CursorColumn(), 39);
    EXPECT_EQ(console.CursorRow(), 16);
    // The six characters are keys 2 to 7 and Enter is key 8, so picture 9 is the EDIT screen after
    // the search.
    ShowPictureAtKey(9);
    EXPECT_EQ(Counter(console), "0100:0042");
    EXPECT_EQ(RowOf(42), 14);
    EXPECT_EQ(PictureAttr(5, 14), 0x2E);
    EXPECT_FALSE(ScreenShows(console, "Find Part Number"));
}

TEST_F(SearchMenuTest, FoundPartsArePlacedOnTheEleventhRowOrAnEndPage) {
    const struct {
        const char* number;
        int top, row;
    } cases[] = {{"P-0010", 1, 13}, {"P-0050", 40, 14}, {"P-0095", 81, 18}};
    for (const auto& c : cases) {
        Open(100);
        console.Type({F2, F2, c.number, Enter, F10});
        RunEditScreen();
        EXPECT_EQ(RowOf(c.top), 4) << c.number;
        EXPECT_EQ(PictureAttr(5, c.row), 0x2E) << c.number;
        // Each case opens its own database, so the fixture is taken down by hand before the next
        // Open.
        TearDown();
    }
}

// "P-004" is the beginning of P-0040 to P-0049, yet none of them is taken: the search wants the
// whole number.
TEST_F(SearchMenuTest, AnUnknownOrPartialNumberIsNotFoundAndStaysInTheField) {
    Open(100);
    console.Type({F2, F2, "p-004", Enter, "x", F10, F10, F10});
    RunEditScreen();
    ShowPictureAtKey(8);   // the error box waits for its key
    EXPECT_TRUE(ScreenShows(console, "Part Number Not Found")) << console.Dump();
    ShowPictureAtKey(9);   // the box asks again with the number still there
    EXPECT_EQ(console.Text(39, 16, 16), Padded("P-004", 16));
    EXPECT_TRUE(ScreenShows(console, "Find Part Number"));
    ShowPictureAtKey(10);  // F10 closed the box; the menu stays
    EXPECT_TRUE(ScreenShows(console, "Search by Part Number"));
    EXPECT_FALSE(ScreenShows(console, "Find Part Number"));
    // After the failed search the highlight is still on part 51, where the EDIT screen opened.
    ShowPictureAtKey(11);
    EXPECT_EQ(Counter(console), "0100:0051");
}

TEST_F(SearchMenuTest, ADescriptionSearchListsTheMatchesAndHandsOneBack) {
    // The typed text has two leading blanks and is in lower case, and still matches "SPRING". The
    // blanks count as keys too: the text is keys 2 to 9, Enter is 10 and Down is 11.
    Open(100, Springs);
    console.Type({F2, F3, "  spring", Enter, Down, Enter, F10});
    RunEditScreen();
    ShowPictureAtKey(2);
    EXPECT_TRUE(ScreenShows(console, "Enter Search Text"));
    EXPECT_EQ(console.CursorColumn(), 32);
    EXPECT_EQ(console.CursorRow(), 8);
    ShowPictureAtKey(11);   // the Sub-List: five springs, the third highlighted
    EXPECT_EQ(console.Text(33, 25, 10), " Sub-List ");
    EXPECT_EQ(Counter(console), "0005:0003");
    for (int n : {7, 27, 47, 67, 87}) EXPECT_NE(RowOf(n), 0) << n;
    // Parts 7, 27 and 47 fill rows 4, 5 and 6. The list opens on its middle entry, 5 / 2 + 1 = 3,
    // which is part 47.
    EXPECT_EQ(RowOf(47), 6);
    EXPECT_EQ(console.Attr(5, 6), 0x5E);
    // Down moved the highlight from part 47 to 67, and Enter handed that part back. Its position
    // is now counted among all 100 parts, not among the five matches.
    ShowPictureAtKey(13);   // back on the EDIT screen, on part 67
    EXPECT_EQ(Counter(console), "0100:0067");
    EXPECT_EQ(RowOf(67), 14);
    EXPECT_EQ(console.Text(34, 25, 6), " Edit ");
    EXPECT_FALSE(ScreenShows(console, "Search by"));
}

TEST_F(SearchMenuTest, NoMatchKeepsTheBoxOpenWithAnEmptyField) {
    Open(100, Springs);
    console.Type({F2, F3, "zzz", Enter, "x", F10, F10, F10});
    RunEditScreen();
    ShowPictureAtKey(6);
    EXPECT_TRUE(ScreenShows(console, "NO Text Match Found"));
    ShowPictureAtKey(7);
    EXPECT_TRUE(ScreenShows(console, "Enter Search Text"));
    // Unlike the part-number box, which keeps what was typed, this one asks again with its field
    // cleared.
    EXPECT_EQ(console.Text(32, 8, 16), std::string(16, ' '));
    ShowPictureAtKey(9);
    EXPECT_EQ(Counter(console), "0100:0051");
}

TEST_F(SearchMenuTest, AnEmptyTextClosesTheBoxWithoutSearching) {
    for (const Key& which : {F3, F4}) {
        Open(100, Springs);
        console.fileFault = CountReads;
        console.Type({F2, which, "   ", Enter, F10, F10});
        RunEditScreen();
        // One page is 20 rows, so two drawings make 40 reads; a search reading through the records
        // would raise the count.
        EXPECT_EQ(RecordReads, 40);   // the EDIT screen's rows, drawn twice, and no search
        ShowPictureAtKey(6);
        EXPECT_TRUE(ScreenShows(console, "Search by Part Number"));
        EXPECT_FALSE(ScreenShows(console, "Enter Search Text"));
        TearDown();
    }
}

// Parts 3 and 30 match. With two matches the list opens on entry 2 / 2 + 1 = 2, part 30, and F10
// returns that highlighted part just as Enter does in the description search.
TEST_F(SearchMenuTest, ACommentSearchShowsTheCommentSecondAndF10HandsThePartBack) {
    Open(100, Springs);
    console.Type({F2, F4, "spare", Enter, F10, F10});
    RunEditScreen();
    ShowPictureAtKey(2);
    EXPECT_EQ(console.CursorColumn(), 30);
    EXPECT_EQ(console.CursorRow(), 10);
    EXPECT_EQ(console.Text(26, 6, 1), "╔");
    EXPECT_EQ(console.Text(54, 13, 1), "╝");
    ShowPictureAtKey(8);
    EXPECT_EQ(console.Text(21, 2, 26), "Description      Comment .");
    // The row is looked up from the part number, so this checks that the comment stands beside
    // part 30 itself.
    EXPECT_EQ(console.Text(38, RowOf(30), 10), "SPARE PART");
    EXPECT_EQ(Counter(console), "0002:0002");
    ShowPictureAtKey(9);
    EXPECT_EQ(Counter(console), "0100:0030");
}

TEST_F(SearchMenuTest, F9OpensTheHelpOfTheMenuAndOfEachBox) {
    Open(100);
    // Each "x" closes a help page, and the F10 after it closes the search box beneath. The
    // pictures checked, 2, 5, 9 and 13, are those waiting for an "x".
    console.Type({F2, F9, "x", F2, F9, "x", F10, F3, F9, "x", F10, F4, F9, "x", F10, F10, F10});
    RunEditScreen();
    ShowPictureAtKey(2);
    EXPECT_TRUE(ScreenShows(console, "Help... Display Search Options"));
    ShowPictureAtKey(5);
    EXPECT_TRUE(ScreenShows(console, "Help... Find Partnumber"));
    ShowPictureAtKey(9);
    EXPECT_TRUE(ScreenShows(console, "Help... Find Search String \"DESCRIPTION FIELD\""));
    ShowPictureAtKey(13);
    EXPECT_TRUE(ScreenShows(console, "Help... Find Search String \"COMMENT TEXT FIELD\""));
    // The depth is back to 1, the value after a plain run of the EDIT screen, so no help page, box
    // or menu is left open.
    EXPECT_EQ(WindowDepth, 1);
}

TEST_F(SearchMenuTest, OtherKeysInTheMenuDoNothing) {
    Open(100);
    console.Type({F2, Enter, F1, Down, "a", F10, F10});
    RunEditScreen();
    EXPECT_EQ(console.bells, 1);   // only the letter, refused by the command-key reader
    // Key 5 is the first F10, so this picture shows the menu still open after Enter, F1, Down and
    // the letter.
    ShowPictureAtKey(5);
    EXPECT_TRUE(ScreenShows(console, "Search by Part Number"));
}

}  // namespace
