// The Create Reports box, Select Report Field and the text boxes: drawing, selection,
// keys, and the report each entry starts.

#include "database/part_index.h"
#include "platform/console/console.h"
#include "platform/print/printer.h"
#include "report_fixture.h"
#include "reports/report_menu.h"
#include "screen/windows.h"
#include "support/golden.h"
#include "support/headless.h"
#include "support/screen_beneath.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A ready database, a printer file and a known screen for the menu tests. beneath is optional
// because the snapshot must be taken after the constructor has drawn the pattern; a plain member
// would be built before the constructor body runs.
struct MenuTest {
    HeadlessConsole console;
    TempDir dir;
    std::optional<ScreenBeneath> beneath;

    // The order matters: opening the database draws its own screen, the pattern then covers it,
    // and the snapshot comes last. The pattern repeats after 26 letters and a row has 80 columns,
    // so each row starts two letters further on, and text put back one row off would show up as a
    // difference.
    explicit MenuTest(const std::vector<PartRecord>& parts = SmallFixture()) {
        OpenFixtureDatabase(parts);
        SetPrinterDestinationForTest(dir.File("printer.out"));
        // Something to come back to: a patterned screen.
        for (int i = 0; i < ScreenCells; ++i)
            ScreenBuffer[i] = static_cast<std::uint16_t>(0x2700 | ('a' + i % 26));
        SetCursorShape(CursorNormal);
        beneath.emplace();
    }
    std::string NotBack() const { return beneath->NotBack(); }
};

// Takes columns from 1, as the screen counts them, while rows index the recording directly. The
// cast brings the stored char back to 0-255, since a plain char may be negative for attributes of
// 0x80 and above.
std::uint8_t AttrAtRead(std::size_t read, int column, int row) {
    return static_cast<std::uint8_t>(AttrsAtReads().at(read)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)]);
}

// The screen row whose bar (columns x1-x2) is highlighted green with yellow at a read.
int HighlightedRow(std::size_t read, int x1, int x2, const std::vector<int>& rows) {
    // A row counts only if each column from x1 to x2 has the attribute, so a bar drawn too short
    // is not found. 0 means that none of the given rows is highlighted, which cannot be confused
    // with a row, as rows start at 1.
    for (int row : rows) {
        bool bar = true;
        for (int x = x1; x <= x2; ++x) bar = bar && AttrAtRead(read, x, row) == 0x2E;
        if (bar) return row;
    }
    return 0;
}

// From top to bottom these are Master Parts File, Depleted Stock, Select Report Field, Description
// and Totals Summary. The rows are not evenly spaced, so tests name the row instead of counting
// from the first.
const std::vector<int> MenuRows = {11, 14, 15, 16, 17};
// The four fields in order: Location, Supplier #1, Supplier #2 and Comment.
const std::vector<int> FieldRows = {13, 14, 15, 16};

}  // namespace

TEST(ReportMenu, DrawnAndLeftWithF10) {
    MenuTest t;
    GoldenScreensAtReads({"reports_menu.txt"});
    TypeForWait(t.console, {F10});
    ShowReportMenu();
    EXPECT_EQ(t.NotBack(), "");
    EXPECT_EQ(t.console.CursorShape(), CursorNormal) << "the cursor shape comes back";
    EXPECT_EQ(WindowDepth, 1);
    // Hidden while the box is up.
    ASSERT_EQ(ScreensAtReads().size(), 1u);
    EXPECT_EQ(AttrAtRead(0, 34, 25), 0x6E);
    // Substring position 33 is column 34, the same cell whose attribute is checked above.
    EXPECT_EQ(ScreensAtReads()[0][25].substr(33, 14), "\x19\x18  Select  \x11\xD9");
}

TEST(ReportMenu, SelectionWrapsAndLettersOnlyRing) {
    MenuTest t;
    RecordScreensAtReads();
    TypeForWait(t.console, {Up, Down, Down, "x", Down, Down, Down, Home, F10});
    ShowReportMenu();
    // Each entry is the bar at the moment a key is read, before that key acts. Up at 11 wraps to
    // 17 and Down wraps back to 11. The x leaves the bar at 14 and rings, while Home at 17 neither
    // moves nor rings, which accounts for the single bell.
    const std::vector<int> expected = {11, 17, 11, 14, 14, 15, 16, 17, 17};
    ASSERT_EQ(ScreensAtReads().size(), expected.size());
    std::vector<int> seen;
    for (std::size_t i = 0; i < ScreensAtReads().size(); ++i) seen.push_back(HighlightedRow(i, 22, 59, MenuRows));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(t.console.bells, 1);
}

TEST(ReportMenu, HelpOnF9) {
    MenuTest t;
    RecordScreensAtReads();
    // Reads 0 and 1 are the menu's, read 2 is the help page that Enter closes, and read 3 is the
    // menu again.
    TypeForWait(t.console, {Down, F9, Enter, F10});
    ShowReportMenu();
    EXPECT_EQ(ReadsShowing("Help... View / Print Reports"), 1);
    EXPECT_EQ(HighlightedRow(3, 22, 59, MenuRows), 14) << "the same entry after the help";
    EXPECT_EQ(t.NotBack(), "");
}

TEST(ReportMenu, MasterPartsFileIsWrittenAndPrintedWithoutAQuestion) {
    MenuTest t;
    const std::string database = DatabaseBytes();
    RecordScreensAtReads();
    // The first Enter starts the report, the second answers the wait at its end and F10 leaves the
    // menu. Read 2 is thus the first one back in the menu.
    TypeForWait(t.console, {Enter, Enter, F10});
    ShowReportMenu();
    EXPECT_TRUE(t.console.ScriptDone());
    const std::string file = ReadFileBytes(t.dir.File("MASTER.LST"));
    EXPECT_NE(file.find("   Total Part Numbers   : 6\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(t.dir.File("printer.out")), file);
    EXPECT_EQ(ReadsShowing("Print Filename : MASTER.LST", 8), 1);
    EXPECT_EQ(HighlightedRow(2, 22, 59, MenuRows), 11);
    EXPECT_EQ(t.NotBack(), "");
    EXPECT_EQ(DatabaseBytes(), database);
}

TEST(ReportMenu, TotalsSummaryPrintsOnF4) {
    MenuTest t;
    // Read 2 is the summary window before F4 has been pressed, so the golden screen shows the
    // figures without a trace of printing. Read 4 is the menu after F10 has closed that window.
    GoldenScreensAtReads({"", "", "reports_totals_window.txt"});
    TypeForWait(t.console, {Up, Enter, F4, F10, F10});
    ShowReportMenu();
    const std::string file = ReadFileBytes(t.dir.File("TOTALS.LST"));
    // Five and not six: the summary leaves out the part marked deleted, which the Master Parts
    // File counts.
    EXPECT_NE(file.find("   Total Part Numbers   : 5\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(t.dir.File("printer.out")), file);
    EXPECT_EQ(HighlightedRow(4, 22, 59, MenuRows), 17);
    EXPECT_EQ(t.NotBack(), "");
}

TEST(ReportMenu, TotalsWindowHelpAndRefusedKeys) {
    MenuTest t;
    RecordScreensAtReads();
    // Esc closes the help page and not the summary behind it, since F1 and q still reach that
    // window and ring there. Enter closes it without printing.
    TypeForWait(t.console, {Up, Enter, F9, Esc, F1, "q", Enter, F10});
    ShowReportMenu();
    EXPECT_EQ(ReadsShowing("Help... Totals Summary"), 1);
    EXPECT_EQ(t.console.bells, 1 + 1) << "F1 and q are refused";
    EXPECT_FALSE(std::filesystem::exists(t.dir.File("printer.out"))) << "nothing printed without F4";
}

TEST(SelectReportField, DrawnWrapsAndHelps) {
    MenuTest t;
    GoldenScreensAtReads({"", "", "", "reports_select_field.txt"});
    TypeForWait(t.console, {Down, Down, Enter, Up, Down, Down, "z", F9, Enter, F10, F10});
    ShowReportMenu();
    // Reads 0-2 are the menu's; from 3 on the field box's (8 is the help page's).
    const std::pair<std::size_t, int> bars[] = {{3, 13}, {4, 16}, {5, 13}, {6, 14}, {7, 14}, {9, 14}};
    // Up from the first field wraps to row 16 and Down comes back to 13. The z leaves the bar on
    // 14, and the help page gives the same field back at read 9.
    for (const auto& [read, row] : bars) EXPECT_EQ(HighlightedRow(read, 25, 56, FieldRows), row) << read;
    EXPECT_EQ(ReadsShowing("Help... View / Print By Selected Fields"), 1);
    EXPECT_EQ(t.console.bells, 1);
    EXPECT_EQ(t.NotBack(), "");
}

TEST(SelectReportField, EachFieldsTextBox) {
    struct Case {
        int downs;
        const char* prompt;
        int firstColumn;   // screen column of the entry field
        int length;
    } cases[] = {
        {0, "Enter Location Text", 37, 5},
        {1, "Enter Supplier Text", 34, 12},
        {2, "Enter Supplier Text", 34, 12},
        {3, "Enter Comment Text", 30, 20},
    };
    // Each field gets a fresh start, so the reads can be counted from 0 and the bell count belongs
    // to one box.
    for (const Case& c : cases) {
        MenuTest t;
        RecordScreensAtReads();
        TypeForWait(t.console, {Down, Down, Enter});
        for (int i = 0; i < c.downs; ++i) TypeForWait(t.console, {Down});
        TypeForWait(t.console, {Enter, PgDn, F10, F10, F10});
        ShowReportMenu();
        // Reads 0 to 2 are the menu's, and the field box takes one for each Down and one for its
        // Enter. With three Downs these are reads 3 to 6, so the text box is first seen at read 7
        // = 4 + 3.
        const std::size_t box = 4 + static_cast<std::size_t>(c.downs);
        const std::string row9 = ScreensAtReads().at(box)[9];
        EXPECT_NE(row9.find(c.prompt), std::string::npos) << c.prompt;
        EXPECT_EQ(AttrAtRead(box, 26, 9), 0x1F);
        for (int x = c.firstColumn; x < c.firstColumn + c.length; ++x) EXPECT_EQ(AttrAtRead(box, x, 12), 0x70) << x;
        // The column on either side must have another attribute, which fixes the width exactly:
        // the Location field covers columns 37 to 41 and no more.
        EXPECT_NE(AttrAtRead(box, c.firstColumn - 1, 12), 0x70);
        EXPECT_NE(AttrAtRead(box, c.firstColumn + c.length, 12), 0x70);
        EXPECT_EQ(t.console.bells, 1) << "PgDn ends the field and rings";
        EXPECT_EQ(t.NotBack(), "");
        EXPECT_EQ(WindowDepth, 1);
    }
}

TEST(ReportMenu, DescriptionBoxDrawnAndClosedByBlanks) {
    MenuTest t;
    GoldenScreensAtReads({"", "", "", "", "reports_description_box.txt"});
    // The text is read one key at a time, so read 4 is the empty box just before the first blank.
    // A text of blanks starts no search: no message has to be answered, and the one F10 left
    // leaves the menu.
    TypeForWait(t.console, {Down, Down, Down, Enter, "   ", Enter, F10});
    ShowReportMenu();
    EXPECT_EQ(HighlightedRow(ScreensAtReads().size() - 1, 22, 59, MenuRows), 16)
        << "back on Description after a blank text";
    EXPECT_EQ(t.NotBack(), "");
}

TEST(ReportMenu, TextBoxHelpAndF10) {
    MenuTest t;
    RecordScreensAtReads();
    // The Enter after F9 closes the help page, so the box is still open for PgUp. The first F10
    // closes the box and the second the menu.
    TypeForWait(t.console, {Down, Down, Down, Enter, F9, Enter, PgUp, F10, F10});
    ShowReportMenu();
    EXPECT_EQ(ReadsShowing("Help... Enter a TEXT STRING"), 1);
    EXPECT_EQ(t.console.bells, 0) << "the Description box passes other keys by without a sound";
    EXPECT_EQ(t.NotBack(), "");
}

// Follows each entry from the menu to the printed file with the same closing keys: F4 prints the
// Sub-List, Enter ends the print window, Ctrl-Right pans and F10 goes back. The search texts vary
// in case, and one has blanks around it, yet each must find its parts.
TEST(ReportMenu, EveryDisplayEntryReachesItsSubListAndPrintsItsFile) {
    struct Case {
        std::vector<Key> keys;        // from the menu to the Sub-List
        int closing;                  // F10s between the Sub-List's and the menu's
        const char* file;
        std::vector<std::string> parts;
        const char* heading;          // on row 2 once the Sub-List is panned to its end
    } cases[] = {
        {{Down, Enter}, 0, "DEPLETED.LST", {"N-150", "S-300"}, "#1  Supplier #2  Comment"},
        {{Down, Down, Down, Enter, "spring", Enter}, 0, "DESCRIPT.LST", {"S-300"}, "#1  Supplier #2  Comment"},
        {{Down, Down, Enter, Enter, "a", Enter}, 1, "LOCATION.LST", {"B-100", "N-150"}, "#1  Supplier #2  Comment"},
        {{Down, Down, Enter, Down, Enter, " acme ", Enter}, 1, "SUPPLIER.LST", {"B-100", "P-999", "W-200"},
         "#1  Supplier #2  Comment"},
        {{Down, Down, Enter, Down, Down, Enter, "Acme", Enter}, 1, "SUPPLIER.LST", {"G-050", "N-150"},
         "#2  Supplier #1  Comment"},
        {{Down, Down, Enter, Up, Enter, "o", Enter}, 1, "COMMENT.LST", {"N-150", "S-300", "W-200"},
         "Min  Supplier #1  Supplier #2"},
    };
    for (const Case& c : cases) {
        MenuTest t;
        const std::string database = DatabaseBytes();
        RecordScreensAtReads();
        for (const Key& k : c.keys) TypeForWait(t.console, {k});
        TypeForWait(t.console, {F4, Enter, CtrlRight, F10});
        for (int i = 0; i < c.closing; ++i) TypeForWait(t.console, {F10});
        TypeForWait(t.console, {F10});
        ShowReportMenu();
        EXPECT_TRUE(t.console.ScriptDone()) << c.file;
        const std::string file = ReadFileBytes(t.dir.File(c.file));
        std::vector<std::string> listed;
        // Picks the part numbers out of the print file. A part's line starts with three blanks, so
        // its number begins 5 bytes after the CR LF found and is 16 wide. Lines with a dash, a
        // blank or nothing in that place are passed over. The search goes on at + 2, so the CR LF
        // that ends this line is found next.
        for (std::size_t at = file.find("\r\n   "); at != std::string::npos; at = file.find("\r\n   ", at + 2)) {
            const std::string number = file.substr(at + 5, 16);
            if (number[0] != '-' && number != std::string(16, ' ') && number.find_first_not_of(' ') == 0)
                listed.push_back(number.substr(0, number.find(' ')));
        }
        EXPECT_EQ(listed, c.parts) << c.file;
        EXPECT_EQ(file.find("Summary"), std::string::npos) << "no totals page";
        EXPECT_EQ(ReadFileBytes(t.dir.File("printer.out")), file) << c.file;
        // The Sub-List's column order: the read before F10 on the Sub-List.
        std::size_t reads = 0;   // one per character typed, one per extended key
        // An extended key starts with a zero byte and is one read, while a text takes one read per
        // character. For the depleted list, Down and Enter make 2 reads; F4, Enter and Ctrl-Right
        // are then reads 2 to 4, and the panned screen is seen at read 5 = 2 + 3.
        for (const Key& k : c.keys) reads += k.bytes[0] == '\0' ? 1 : k.bytes.size();
        const std::size_t panned = reads + 3;
        ASSERT_GT(ScreensAtReads().size(), panned);
        EXPECT_NE(ScreensAtReads()[panned][2].find(c.heading), std::string::npos)
            << c.file << ": " << ScreensAtReads()[panned][2];
        EXPECT_EQ(t.NotBack(), "") << c.file;
        EXPECT_EQ(DatabaseBytes(), database);
    }
}

TEST(ReportMenu, SearchesThatFindNothing) {
    {
        MenuTest t(NumberedParts(0));
        RecordScreensAtReads();
        // The second Enter closes the message, after which the menu is back on the entry that was
        // chosen.
        TypeForWait(t.console, {Down, Enter, Enter, F10});
        ShowReportMenu();
        EXPECT_EQ(ReadsShowing("NO Depleted Stock Found"), 1);
        EXPECT_EQ(HighlightedRow(ScreensAtReads().size() - 1, 22, 59, MenuRows), 14);
        EXPECT_EQ(t.NotBack(), "");
    }
    {
        MenuTest t;
        RecordScreensAtReads();
        // Esc closes the message and the box asks again, so one F10 is needed for the box and one
        // for the menu. That makes the second-last read the box with its cleared field, columns 33
        // to 48.
        TypeForWait(t.console, {Down, Down, Down, Enter, "zzz", Enter, Esc, F10, F10});
        ShowReportMenu();
        EXPECT_EQ(ReadsShowing("NO Text Match Found"), 1);
        // The box asks again with a blank field.
        const auto& again = ScreensAtReads()[ScreensAtReads().size() - 2];
        EXPECT_EQ(again[12].substr(32, 16), std::string(16, ' '));
        EXPECT_NE(again[9].find("Enter Search Text"), std::string::npos);
        EXPECT_EQ(t.NotBack(), "");
    }
    {
        MenuTest t;
        RecordScreensAtReads();
        TypeForWait(t.console, {Down, Down, Enter, Enter, "Q", Enter, Enter, F10, F10, F10});
        ShowReportMenu();
        EXPECT_EQ(ReadsShowing("NO Text Match Found"), 1);
        // Three F10s end the script, for the text box, the field box and the menu, so the third
        // read from the end is the text box asking again.
        EXPECT_NE(ScreensAtReads()[ScreensAtReads().size() - 3][9].find("Enter Location Text"), std::string::npos);
        EXPECT_EQ(t.NotBack(), "");
    }
}

TEST(ReportMenu, TheDeepestChainUsesEveryWindow) {
    // Menu, Select Report Field, text box, Sub-List, print window and an error box.
    MenuTest t;
    ForcePrinterStatusForTest(0x00);
    RecordScreensAtReads();
    TypeForWait(t.console, {Down, Down, Enter, Enter, "a", Enter, F4, "a", Enter, F10, F10, F10});
    ShowReportMenu();
    EXPECT_TRUE(t.console.ScriptDone());
    EXPECT_EQ(ReadsShowing("Printer OFF LINE ?", 17), 1);
    // The chain must reach the limit exactly without the message about too many windows. One more
    // window opened anywhere along this path would go beyond MaxWindows.
    EXPECT_EQ(*std::max_element(DepthsAtReads().begin(), DepthsAtReads().end()), MaxWindows);
    EXPECT_EQ(ReadsShowing("MAX WINDOWS"), 0);
    // The file is there although the printer was never ready, because it is written before the
    // printer is asked.
    EXPECT_TRUE(std::filesystem::exists(t.dir.File("LOCATION.LST")));
    EXPECT_EQ(t.NotBack(), "");
    EXPECT_EQ(WindowDepth, 1);
}
