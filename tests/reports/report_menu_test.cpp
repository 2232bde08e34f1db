// The Create Reports box, Select Report Field and the text boxes: drawing, selection,
// keys, and the report each entry starts.

#include "database/part_index.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "report_fixture.h"
#include "reports/report_menu.h"
#include "screen/windows.h"
#include "support/golden.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct MenuTest {
    HeadlessConsole console;
    TempDir dir;
    std::vector<std::uint16_t> beneath;

    explicit MenuTest(const std::vector<PartRecord>& parts = SmallFixture()) {
        OpenFixtureDatabase(parts);
        SetPrinterDestinationForTest(dir.File("printer.out"));
        // Something to come back to: a patterned screen.
        for (int i = 0; i < ScreenCells; ++i)
            ScreenBuffer[i] = static_cast<std::uint16_t>(0x2700 | ('a' + i % 26));
        beneath.assign(std::begin(ScreenBuffer), std::end(ScreenBuffer));
        SetCursorShape(CursorNormal);
    }
    bool ScreenRestored() const {
        return std::equal(beneath.begin(), beneath.end(), std::begin(ScreenBuffer));
    }
};

std::uint8_t AttrAtRead(std::size_t read, int column, int row) {
    return static_cast<std::uint8_t>(AttrsAtReads().at(read)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)]);
}

// The screen row whose bar (columns x1-x2) is highlighted green with yellow at a read.
int HighlightedRow(std::size_t read, int x1, int x2, const std::vector<int>& rows) {
    for (int row : rows) {
        bool bar = true;
        for (int x = x1; x <= x2; ++x) bar = bar && AttrAtRead(read, x, row) == 0x2E;
        if (bar) return row;
    }
    return 0;
}

const std::vector<int> MenuRows = {11, 14, 15, 16, 17};
const std::vector<int> FieldRows = {13, 14, 15, 16};

}  // namespace

TEST(ReportMenu, DrawnAndLeftWithF10) {
    MenuTest t;
    GoldenScreensAtReads({"reports_menu.txt"});
    TypeForWait(t.console, {F10});
    ShowReportMenu();
    EXPECT_TRUE(t.ScreenRestored());
    EXPECT_EQ(t.console.CursorShape(), CursorNormal) << "the cursor shape comes back";
    EXPECT_EQ(WindowDepth, 1);
    // Hidden while the box is up.
    ASSERT_EQ(ScreensAtReads().size(), 1u);
    EXPECT_EQ(AttrAtRead(0, 34, 25), 0x6E);
    EXPECT_EQ(ScreensAtReads()[0][25].substr(33, 14), "\x19\x18  Select  \x11\xD9");
}

TEST(ReportMenu, SelectionWrapsAndLettersOnlyRing) {
    MenuTest t;
    RecordScreensAtReads();
    TypeForWait(t.console, {Up, Down, Down, "x", Down, Down, Down, Home, F10});
    ShowReportMenu();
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
    TypeForWait(t.console, {Down, F9, Enter, F10});
    ShowReportMenu();
    EXPECT_EQ(ReadsShowing("Help... View / Print Reports"), 1);
    EXPECT_EQ(HighlightedRow(3, 22, 59, MenuRows), 14) << "the same entry after the help";
    EXPECT_TRUE(t.ScreenRestored());
}

TEST(ReportMenu, MasterPartsFileIsWrittenAndPrintedWithoutAQuestion) {
    MenuTest t;
    const std::string database = DatabaseBytes();
    RecordScreensAtReads();
    TypeForWait(t.console, {Enter, Enter, F10});
    ShowReportMenu();
    EXPECT_TRUE(t.console.ScriptDone());
    const std::string file = ReadFileBytes(t.dir.File("MASTER.LST"));
    EXPECT_NE(file.find("   Total Part Numbers   : 6\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(t.dir.File("printer.out")), file);
    EXPECT_EQ(ReadsShowing("Print Filename : MASTER.LST", 8), 1);
    EXPECT_EQ(HighlightedRow(2, 22, 59, MenuRows), 11);
    EXPECT_TRUE(t.ScreenRestored());
    EXPECT_EQ(DatabaseBytes(), database);
}

TEST(ReportMenu, TotalsSummaryPrintsOnF4) {
    MenuTest t;
    GoldenScreensAtReads({"", "", "reports_totals_window.txt"});
    TypeForWait(t.console, {Up, Enter, F4, F10, F10});
    ShowReportMenu();
    const std::string file = ReadFileBytes(t.dir.File("TOTALS.LST"));
    EXPECT_NE(file.find("   Total Part Numbers   : 5\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(t.dir.File("printer.out")), file);
    EXPECT_EQ(HighlightedRow(4, 22, 59, MenuRows), 17);
    EXPECT_TRUE(t.ScreenRestored());
}

TEST(ReportMenu, TotalsWindowHelpAndRefusedKeys) {
    MenuTest t;
    RecordScreensAtReads();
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
    for (const auto& [read, row] : bars) EXPECT_EQ(HighlightedRow(read, 25, 56, FieldRows), row) << read;
    EXPECT_EQ(ReadsShowing("Help... View / Print By Selected Fields"), 1);
    EXPECT_EQ(t.console.bells, 1);
    EXPECT_TRUE(t.ScreenRestored());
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
    for (const Case& c : cases) {
        MenuTest t;
        RecordScreensAtReads();
        TypeForWait(t.console, {Down, Down, Enter});
        for (int i = 0; i < c.downs; ++i) TypeForWait(t.console, {Down});
        TypeForWait(t.console, {Enter, PgDn, F10, F10, F10});
        ShowReportMenu();
        const std::size_t box = 4 + static_cast<std::size_t>(c.downs);
        const std::string row9 = ScreensAtReads().at(box)[9];
        EXPECT_NE(row9.find(c.prompt), std::string::npos) << c.prompt;
        EXPECT_EQ(AttrAtRead(box, 26, 9), 0x1F);
        for (int x = c.firstColumn; x < c.firstColumn + c.length; ++x) EXPECT_EQ(AttrAtRead(box, x, 12), 0x70) << x;
        EXPECT_NE(AttrAtRead(box, c.firstColumn - 1, 12), 0x70);
        EXPECT_NE(AttrAtRead(box, c.firstColumn + c.length, 12), 0x70);
        EXPECT_EQ(t.console.bells, 1) << "PgDn ends the field and rings";
        EXPECT_TRUE(t.ScreenRestored());
        EXPECT_EQ(WindowDepth, 1);
    }
}

TEST(ReportMenu, DescriptionBoxDrawnAndClosedByBlanks) {
    MenuTest t;
    GoldenScreensAtReads({"", "", "", "", "reports_description_box.txt"});
    TypeForWait(t.console, {Down, Down, Down, Enter, "   ", Enter, F10});
    ShowReportMenu();
    EXPECT_EQ(HighlightedRow(ScreensAtReads().size() - 1, 22, 59, MenuRows), 16)
        << "back on Description after a blank text";
    EXPECT_TRUE(t.ScreenRestored());
}

TEST(ReportMenu, TextBoxHelpAndF10) {
    MenuTest t;
    RecordScreensAtReads();
    TypeForWait(t.console, {Down, Down, Down, Enter, F9, Enter, PgUp, F10, F10});
    ShowReportMenu();
    EXPECT_EQ(ReadsShowing("Help... Enter a TEXT STRING"), 1);
    EXPECT_EQ(t.console.bells, 0) << "the Description box passes other keys by without a sound";
    EXPECT_TRUE(t.ScreenRestored());
}
