// The EDIT screen over real database files: its layout, its start position, its keys,
// the rows it reads and the records from other software it draws.

#include "browse/edit_screen.h"
#include "support/parts_fixture.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

using EditScreen = PartsScreen;

std::string Counter(const HeadlessConsole& console) { return console.Text(70, 25, 9); }

TEST_F(EditScreen, OpensOnTheMiddlePartUnderItsCommandBar) {
    Open(100);
    console.Type({F10});
    RunEditScreen();
    ShowPictureAtKey(0);
    ExpectScreenMatchesGolden(console, "browse_edit_100_parts.txt");
    EXPECT_EQ(RowOf(41), 4);
    EXPECT_EQ(RowOf(60), 23);
    EXPECT_EQ(Counter(console), "0100:0051");
    // While the key was awaited the highlight lay on part 51, the 11th row.
    for (int column : {2, 3, 40, 79}) EXPECT_EQ(PictureAttr(column, 14), 0x2E) << column;
    EXPECT_EQ(PictureAttr(1, 14), 0x7F);
    EXPECT_EQ(PictureAttr(80, 14), 0x7F);
    EXPECT_EQ(PictureAttr(3, 13), 0x70);
    EXPECT_EQ(console.CursorShape(), CursorHidden);
}

TEST_F(EditScreen, StartPositionForSmallDatabases) {
    const struct {
        int parts, current, top;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {21, 11, 1}, {100, 51, 41}};
    for (const auto& c : cases) {
        Open(c.parts);
        console.Type({F10});
        RunEditScreen();
        char want[10];
        std::snprintf(want, sizeof want, "%04d:%04d", c.parts, c.current);
        EXPECT_EQ(Counter(console), want) << c.parts;
        EXPECT_EQ(RowOf(c.top), 4) << c.parts;
        EXPECT_EQ(PictureAttr(5, 4 + c.current - c.top), 0x2E) << c.parts;
        TearDown();
    }
}

TEST_F(EditScreen, AnEmptyDatabaseShowsTheEmptyList) {
    Open(0);
    console.Type({Down, PgDn, End, Right, CtrlRight, F10});
    RunEditScreen();
    EXPECT_EQ(Counter(console), "0000:0000");
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.Text(2, 25, 6), "      ");
    EXPECT_EQ(console.Text(47, 25, 10), "          ");
    EXPECT_EQ(console.Text(34, 25, 8), " Edit ◄┘");
    EXPECT_EQ(PictureAttr(2, 4), 0x2E);   // the bar on the empty first row
    EXPECT_EQ(console.Text(3, 4, 16), std::string(16, ' '));
}

TEST_F(EditScreen, PagingMovesTheCounterAndTheRows) {
    Open(100);
    console.Type({PgDn, F10});
    RunEditScreen();
    EXPECT_EQ(Counter(console), "0100:0070");
    EXPECT_EQ(RowOf(60), 4);
    EXPECT_EQ(RowOf(70), 14);
    TearDown();

    Open(100);
    console.Type({PgDn, PgDn, PgUp, F10});
    RunEditScreen();
    EXPECT_EQ(Counter(console), "0100:0072");
    EXPECT_EQ(RowOf(62), 4);
    TearDown();

    Open(100);
    console.Type({End, F10});
    RunEditScreen();
    EXPECT_EQ(Counter(console), "0100:0100");
    EXPECT_EQ(RowOf(100), 23);
    EXPECT_EQ(PictureAttr(2, 23), 0x2E);
    TearDown();

    Open(100);
    console.Type({Home, F10});
    RunEditScreen();
    EXPECT_EQ(Counter(console), "0100:0001");
    EXPECT_EQ(RowOf(1), 4);
    EXPECT_EQ(PictureAttr(2, 4), 0x2E);
}

TEST_F(EditScreen, RowsAreReadOnlyWhenThePageOrThePanChanges) {
    Open(100);
    console.fileFault = CountReads;
    console.Type({F10});
    RunEditScreen();
    EXPECT_EQ(RecordReads, 20);

    RecordReads = 0;
    console.Type({Down, Down, Up, F10});
    RunEditScreen();
    EXPECT_EQ(RecordReads, 20);   // the first drawing only: moves within the page read nothing

    RecordReads = 0;
    console.Type({PgDn, F10});
    RunEditScreen();
    EXPECT_EQ(RecordReads, 40);

    RecordReads = 0;
    console.Type({Right, F10});
    RunEditScreen();
    EXPECT_EQ(RecordReads, 40);
}

TEST_F(EditScreen, RefusedKeysRingTheBellAndChangeNothing) {
    Open(100);
    console.Type({Esc, "a", "5", F5, F7, F8, AltX, Key::Extended(Scan::CtrlF1), F10});
    RunEditScreen();
    EXPECT_EQ(console.bells, 8);
    EXPECT_EQ(Counter(console), "0100:0051");
    EXPECT_EQ(RowOf(41), 4);
}

TEST_F(EditScreen, PanningMovesHeadingAndRowsTogether) {
    Open(100);
    console.Type({Right, Right, Right, Right, F10});
    RunEditScreen();
    EXPECT_EQ(console.Text(66, 2, 13), "Last Modified");
    EXPECT_EQ(console.Text(66, 14, 11), " 1-Mar-2026");
    EXPECT_EQ(console.Text(58, 25, 3), "← →");
    EXPECT_EQ(console.Attr(58, 25), 0x74);
    EXPECT_EQ(console.Text(3, 14, 6), "P-0051");
    TearDown();

    Open(100);
    console.Type({CtrlRight, CtrlLeft, F10});
    RunEditScreen();
    EXPECT_EQ(console.Text(21, 2, 11), "Description");
    EXPECT_EQ(console.Text(21, 14, 11), "WASHER M51 ");
    EXPECT_EQ(console.Text(58, 25, 1), " ");
}

TEST_F(EditScreen, RecordsFromOtherSoftwareDrawWithinTheirFields) {
    // Part 42 has short texts and control bytes, part 60 an over-long length byte.
    Open(100, [](int n, PartRecord& r) {
        if (n == 42) {
            r.PartNumber.Assign("P-0042");
            r.Description.Assign("BELL\a");
            r.Location.Assign("");
            r.Comment.Assign("\r\n");
            r.LastModified.Assign("");
        }
        if (n == 60) r.Supplier1.length = 255;
    });
    // The page shows parts 41-60; Ctrl-Right draws every row again over the full-length
    // rows drawn first.
    console.Type({CtrlRight, F10});
    RunEditScreen();
    EXPECT_EQ(console.bells, 0);
    const int row = RowOf(42);
    ASSERT_NE(row, 0) << console.Dump();
    EXPECT_EQ(console.Text(3, row, 16), Padded("P-0042", 16));
    EXPECT_EQ(console.Text(21, row, 58).find("1-Mar"), std::string::npos) << console.Text(21, row, 58);
    EXPECT_EQ(console.Text(60, row, 19), std::string(19, ' '));
    EXPECT_EQ(console.Text(80, row, 1), "║");
}

TEST_F(EditScreen, ABlankPartNumberIsNotDrawn) {
    Open(30, [](int n, PartRecord& r) {
        if (n == 1) r.PartNumber.Assign(std::string(16, ' '));
    });
    console.Type({Home, F10});
    RunEditScreen();
    // The blank part number sorts first: its row stays empty, the rest follow.
    EXPECT_EQ(console.Text(3, 4, 16), std::string(16, ' ')) << console.Row(4);
    EXPECT_EQ(console.Text(21, 4, 58), std::string(58, ' ')) << console.Row(4);
    EXPECT_EQ(RowOf(2), 5);
    EXPECT_EQ(console.Text(21, 2, 11), "Description");
}


bool PictureShows(const Picture& picture, int row, const std::string& text, const HeadlessConsole& console) {
    std::copy(std::begin(picture.cells), std::end(picture.cells), ScreenBuffer);
    return console.Row(row).find(text) != std::string::npos;
}

bool SameScreen(const Picture& a, const Picture& b) {
    return std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells));
}

// Pop-ups opened from the EDIT screen give it back exactly, and nothing is read again.
TEST_F(EditScreen, HelpInformationAndReportsOpenOverTheListAndGiveItBack) {
    Open(100);
    console.fileFault = CountReads;
    console.Type({Down, F9, "x", F6, "x", F4, F10, F10});
    RunEditScreen();
    EXPECT_EQ(RecordReads, 20);
    ASSERT_EQ(PicturesAtKeys.size(), 8u);
    EXPECT_TRUE(PictureShows(PicturesAtKeys[2], 11, "Highlight Line is the current view position", console));
    EXPECT_TRUE(PictureShows(PicturesAtKeys[2], 20, "0100:0052", console)) << console.Dump();
    EXPECT_TRUE(SameScreen(PicturesAtKeys[1], PicturesAtKeys[3]));
    EXPECT_TRUE(PictureShows(PicturesAtKeys[4], 17, "Total Records  : 100", console)) << console.Dump();
    EXPECT_TRUE(SameScreen(PicturesAtKeys[1], PicturesAtKeys[5]));
    EXPECT_TRUE(PictureShows(PicturesAtKeys[6], 8, "Create Reports", console)) << console.Dump();
    EXPECT_TRUE(SameScreen(PicturesAtKeys[1], PicturesAtKeys[7]));
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(WindowDepth, 1);
}


std::string PictureRow(const Picture& picture, int row, const HeadlessConsole& console) {
    std::copy(std::begin(picture.cells), std::end(picture.cells), ScreenBuffer);
    return console.Row(row);
}

// Enter opens the highlighted part on the form, F1 a blank form; with an empty database
// Enter does what F1 does. F10 on the form comes back to the list around the highlight.
TEST_F(EditScreen, EnterAndF1OpenTheForm) {
    const struct {
        int parts;
        const Key& key;
        const char* number;
        const char* counter;
    } cases[] = {
        {100, Enter, "P-0051", "0100:0051"},
        {100, F1, "", "0100:0051"},
        {0, Enter, "", "0000:0000"},
        {0, F1, "", "0000:0000"},
    };
    for (const auto& c : cases) {
        Open(c.parts);
        console.Type({c.key, F10, F10});
        RunEditScreen();
        ASSERT_EQ(PicturesAtKeys.size(), 3u);
        const std::string numberRow = PictureRow(PicturesAtKeys[1], 7, console);
        EXPECT_NE(numberRow.find("Part Number  : " + Padded(c.number, 16)), std::string::npos) << numberRow;
        EXPECT_NE(PictureRow(PicturesAtKeys[1], 1, console).find("F1 Clear/Cancel"), std::string::npos);
        ShowPictureAtKey(2);
        EXPECT_EQ(Counter(console), c.counter);
        EXPECT_EQ(console.Text(34, 25, 6), " Edit ");
        if (c.parts > 0) {
            EXPECT_EQ(RowOf(41), 4);
        }
        EXPECT_EQ(WindowDepth, 1);
        TearDown();
    }
}


// After CleanUp the highlight stays on a part of the shortened list, and the page is
// placed around it when the old page no longer fits.
TEST_F(EditScreen, AfterCleanUpTheHighlightIsBroughtBackInsideTheList) {
    const struct {
        int firstDeleted;   // parts from here on are marked deleted
        const char* counter;
        int firstRow, highlightRow;
    } cases[] = {
        {41, "0040:0040", 21, 23},   // the page of 41-60 is gone: the last page, on part 40
        {101, "0100:0051", 41, 14},  // nothing removed: the page stays
        {61, "0060:0051", 41, 14},   // the old page still fits
        {1, "0000:0000", 0, 4},      // everything removed: the empty list
    };
    for (const auto& c : cases) {
        OpenStartedUp(100, [&c](int n, PartRecord& r) {
            if (n >= c.firstDeleted) r.LastModified.Assign("<D>");
        });
        console.Type({F3, "x", F10});
        RunEditScreen();
        ShowPictureAtKey(2);
        EXPECT_EQ(Counter(console), c.counter) << c.firstDeleted;
        if (c.firstRow > 0) {
            EXPECT_EQ(RowOf(c.firstRow), 4) << c.firstDeleted;
        } else {
            EXPECT_EQ(console.Text(3, 4, 16), std::string(16, ' '));
        }
        EXPECT_EQ(PictureAttr(5, c.highlightRow), 0x2E) << c.firstDeleted;
        // No row shows a part that is gone.
        EXPECT_EQ(RowOf(c.firstDeleted), 0) << c.firstDeleted;
        EXPECT_EQ(console.Text(5, 2, 11), "Part Number");
        EXPECT_EQ(console.Text(67, 25, 1), "│");
        TearDown();
    }
}

// CleanUp that empties a panned list leaves nothing to pan: no pan indicator, and Left
// does nothing.
TEST_F(EditScreen, CleanUpThatEmptiesAPannedListResetsThePan) {
    OpenStartedUp(30, [](int, PartRecord& r) { r.LastModified.Assign("<D>"); });
    console.Type({Right, Right, F3, "x", Left, F10});
    RunEditScreen();
    ShowPictureAtKey(2);
    EXPECT_EQ(console.Text(47, 25, 14), "Window Pan ← →");
    ShowPictureAtKey(4);
    EXPECT_EQ(Counter(console), "0000:0000");
    EXPECT_EQ(console.Text(47, 25, 14), std::string(14, ' '));
    ShowPictureAtKey(5);
    EXPECT_EQ(console.Text(47, 25, 14), std::string(14, ' '));
    EXPECT_EQ(console.bells, 0);
}

TEST_F(EditScreen, AfterAddingAPartTheListIsPlacedAroundIt) {
    OpenStartedUp(100);
    console.Type({F1, "p-0500", Enter, F3, F10, F10});
    RunEditScreen();
    EXPECT_EQ(PartCount, 101);
    EXPECT_EQ(Counter(console), "0101:0101");
    EXPECT_EQ(RowOf(82), 4);
    EXPECT_EQ(console.Text(3, 23, 6), "P-0500");
    EXPECT_EQ(PictureAttr(5, 23), 0x2E);
}


// A row whose record cannot be read is passed over without a message; the rest of the
// page is drawn and the screen goes on.
TEST_F(EditScreen, AnUnreadableRowIsNotReported) {
    Open(100);
    FailOnce(console, FileOp::Read, 5, DosError::HardwareFailure);
    console.Type({Down, F10});
    RunEditScreen();
    EXPECT_TRUE(FaultFired());
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(PicturesAtKeys.size(), 2u);
    EXPECT_EQ(RowOf(44), 7);
    EXPECT_EQ(RowOf(46), 9);
    EXPECT_EQ(RowOf(60), 23);
    EXPECT_EQ(Counter(console), "0100:0052");
}

}  // namespace
