// Report runs: the print files byte for byte, what the printer receives, the figures,
// and every way a run can fail.

#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/console/console.h"
#include "platform/print/printer.h"
#include "reports/print_layout.h"
#include "reports/print_run.h"
#include "screen/windows.h"
#include "report_fixture.h"
#include "support/disk_limit.h"
#include "support/golden.h"
#include "support/headless.h"
#include "support/screen_beneath.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A test database in a fresh directory, the printer a file beside it.
struct ReportRun {
    // Members are built in declaration order, and printer takes its path from dir, so dir must
    // stay above it. OpenFixtureDatabase writes PARTFILE.DB to the current directory and the tests
    // find it again through dir.File, so dir also has to exist before the constructor body runs.
    HeadlessConsole console;
    TempDir dir;
    std::string printer = dir.File("printer.out");

    // The destination is a file in the test's own directory, so Printed() can be compared with the
    // print file. A test that wants another printer calls SetPrinterDestinationForTest again after
    // this constructor.
    explicit ReportRun(const std::vector<PartRecord>& parts) {
        OpenFixtureDatabase(parts);
        SetPrinterDestinationForTest(printer);
    }
    std::string Printed() const { return ReadFileBytes(printer); }
    std::string File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }
};

// A row of the print window's text area (screen columns 22-59) at the last key read.
std::string AreaRowAtLastRead(int areaRow) {
    // The recorded rows are indexed by screen row, 1 to 25, while columns in a string start at 0.
    // Area row 1 is therefore screen row 7 and area row 14 is screen row 20, and substr(21, 38)
    // takes columns 22 to 59. At least one read must have been recorded, because back() is called
    // on the list.
    std::string s = ScreensAtReads().back()[static_cast<std::size_t>(6 + areaRow)].substr(21, 38);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Trailing blanks are gone by now, so a row of blanks compares equal to an empty string.
    return s;
}

// The lines of a print file up to and including the n-th CR LF.
std::string FirstLines(const std::string& file, int n) {
    // Each find starts behind the previous CR LF, so at ends on the first byte of line n + 1. The
    // file must hold at least n CR LF pairs: after a failed find, npos + 2 wraps round to 1 and
    // the search would start again near the front. With n = 0 the result is empty.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = file.find("\r\n", at) + 2;
    return file.substr(0, at);
}

// Counts CR LF pairs and not bare LFs. The figures of the totals are partly separated by a bare
// LF, as in "10\n   Parts to Cleanup", and such lines do not add to the count.
int LinesIn(const std::string& bytes) {
    int n = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++n;
    return n;
}

// Shared by the two fault functions below that count their calls. It keeps its value from one test
// to the next, so a test sets it to 0 before it installs either of them.
int faults = 0;
// Fails each attempt to create the file, so Retry meets the same error again. The name is searched
// for inside the path, which lets a directory stand before it.
DosError FailCreatingMaster(FileOp op, const char* path) {
    return op == FileOp::Create && std::strstr(path, "MASTER.LST") ? DosError::AccessDenied : DosError::None;
}
// The order of the conditions matters: faults goes up only for a Create of MASTER.LST, so other
// file operations do not use up the one failure. The first attempt finds 0 and fails, the second
// finds 1 and passes.
DosError FailCreatingMasterOnce(FileOp op, const char* path) {
    if (op == FileOp::Create && std::strstr(path, "MASTER.LST") && faults++ == 0) return DosError::WriteProtected;
    return DosError::None;
}
// Counts the reads of the database file and fails the third alone; a fourth read, such as a Retry,
// would pass. Reads made before the function is installed are not counted.
DosError FailThirdRecordRead(FileOp op, const char* path) {
    if (op == FileOp::Read && std::strstr(path, "PARTFILE.DB") && ++faults == 3) return DosError::HardwareFailure;
    return DosError::None;
}

}  // namespace

// Checks one complete run from four sides: the file against its golden copy, the printer against
// the file, the screen and window depth as they were before, and the database untouched. The keys
// are queued first because PrintList returns only after its last key wait has been answered.
TEST(PrintList, MasterPartsFileOfTheSmallFixture) {
    ReportRun run(SmallFixture());
    const std::string database = DatabaseBytes();
    const ScreenBeneath beneath;
    RecordScreensAtReads();
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");

    const std::string file = run.File("MASTER.LST");
    ExpectBytesMatchGolden(file, "reports_master_small.lst");
    EXPECT_EQ(run.Printed(), file) << "the printer gets the file byte for byte";
    EXPECT_EQ(beneath.NotBack(), "");
    EXPECT_EQ(DatabaseBytes(), database);
    EXPECT_EQ(WindowDepth, 1);

    // What the window showed while it waited for the last key.
    ASSERT_EQ(ScreensAtReads().size(), 1u);
    EXPECT_EQ(AreaRowAtLastRead(2), "     Print Filename : MASTER.LST");
    EXPECT_EQ(AreaRowAtLastRead(4), "  Summary .....");
    // The deleted part is counted here as well: six records are output and one of them is to be
    // cleaned up. The file size below is 6 records of 115 bytes, which makes 690.
    EXPECT_EQ(AreaRowAtLastRead(6), "  Total Records Output  : 6");
    EXPECT_EQ(AreaRowAtLastRead(7), "  Records to Cleanup    : 1");
    EXPECT_EQ(AreaRowAtLastRead(8), "  Total Pages Output    : 1");
    EXPECT_EQ(AreaRowAtLastRead(9), "  Database Filesize     : 690");
    // The 27 characters compared are the label up to and including the dollar sign; the amount
    // itself is left out of this check.
    EXPECT_EQ(AreaRowAtLastRead(10).substr(0, 27), "  Cost of Stock Output  : $");
    EXPECT_EQ(AreaRowAtLastRead(14), "      Press any key to continue");
}

TEST(PrintList, PrintWindowWhilePrintingAndAtTheEnd) {
    // Three parts are enough for the keyboard to be polled while printing. The A has to arrive
    // during the printing and Enter at the final wait, which gives exactly two recorded reads, one
    // for each golden screen.
    ReportRun run(NumberedParts(3));
    // The A read while printing, then the last key.
    run.console.TypeAfterPolls(4, {"A"});
    TypeForWait(run.console, {Enter});
    GoldenScreensAtReads({"reports_print_window_printing.txt", "reports_print_window_done.txt"});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    ASSERT_EQ(ScreensAtReads().size(), 2u);
    EXPECT_NE(ScreensAtReads()[0][20].find("Strike \"A\" to Abort Printing"), std::string::npos);
    EXPECT_NE(ScreensAtReads()[1][20].find(" Press any key to continue "), std::string::npos);
}

// The window counts the pages of the list, while the file also counts the page that carries the
// totals. 54 parts fill one page, so the figures are 1 and 2; the 55th part opens another, so they
// are 2 and 3. An empty list has no list page but still gets its totals page.
TEST(PrintList, PageBreakAfter54PartsAndThePageCounts) {
    struct Case {
        int parts;
        const char* golden;   // nullptr: figures only
        const char* screenPages;
        const char* totalsPages;
    } cases[] = {
        {0, "reports_master_empty.lst", "0", "1"},
        {54, nullptr, "1", "2"},
        {55, "reports_master_55.lst", "2", "3"},
    };
    for (const Case& c : cases) {
        ReportRun run(NumberedParts(c.parts));
        RecordScreensAtReads();
        TypeForWait(run.console, {Enter});
        PrintList(PartIndex, PartCount, true, "MASTER.LST");
        const std::string file = run.File("MASTER.LST");
        if (c.golden) ExpectBytesMatchGolden(file, c.golden);
        EXPECT_EQ(AreaRowAtLastRead(8), std::string("  Total Pages Output    : ") + c.screenPages) << c.parts;
        // The CR LF belongs to the text searched for, so that a page count of 2 cannot be
        // satisfied by a longer number that begins with 2.
        EXPECT_NE(file.find(std::string("   Total Pages          : ") + c.totalsPages + "\r\n"),
                  std::string::npos)
            << c.parts;
        // The first page starts with DC2 and no form feed; every later one with FF DC2,
        // and the file ends with FF DC2.
        EXPECT_EQ(file[0], '\x12');
        // The form feeds equal the page count because the first page has none in front and the end
        // of the file adds one. With 55 parts there are three pages: one form feed before page 2,
        // one before page 3 and one at the end.
        const auto formFeeds = std::count(file.begin(), file.end(), '\x0C');
        EXPECT_EQ(std::to_string(formFeeds), c.totalsPages) << c.parts;
        EXPECT_EQ(run.Printed(), file);
    }
}

TEST(PrintList, WideStockFiguresOnScreen) {
    // The editor's largest values twice: 199,979,800.02 does not fit the window with its
    // decimals and is shown in whole dollars there; the file has it exactly.
    ReportRun run({Part("A", "", 9999.99, 0.5, 9999, 1), Part("B", "", 9999.99, 0.5, 9999, 1)});
    RecordScreensAtReads();
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    // One part is worth 9999.99 x 9999 = 99,989,900.01, and two of them 199,979,800.02. The price
    // total is 0.5 x 9999 x 2 = 9999.00, which is narrow enough to keep its decimals in the next
    // row.
    EXPECT_EQ(AreaRowAtLastRead(10), "  Cost of Stock Output  : $199979800");
    EXPECT_EQ(AreaRowAtLastRead(11), "  Price of Stock Output : $ 9999.00");
    EXPECT_NE(run.File("MASTER.LST").find("   Total Cost of Stock  : $199979800.02\n"), std::string::npos);
}

// The two reports count differently. The parts file lists deleted records too and totals 10, the
// summary leaves them out and totals 8, and both report 2 to clean up. The file size covers
// deleted records in both: 10 x 115 = 1150 bytes.
TEST(PrintList, TenRecordsTwoDeleted) {
    std::vector<PartRecord> parts = NumberedParts(10);
    parts[2].LastModified.Assign("<D>");
    parts[7].LastModified.Assign("<D>");
    ReportRun run(parts);
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    const std::string master = run.File("MASTER.LST");
    EXPECT_NE(master.find("   Total Part Numbers   : 10\n   Parts to Cleanup     : 2\n"), std::string::npos);
    EXPECT_NE(master.find("   Database Filesize    : 1150 Bytes\r\n"), std::string::npos);

    // Recording starts between the two runs, so the area rows read below belong to the summary's
    // window and not to that of the parts list.
    RecordScreensAtReads();
    TypeForWait(run.console, {F10});
    PrintTotalsSummary(PartIndex, PartCount, "TOTALS.LST");
    const std::string totals = run.File("TOTALS.LST");
    EXPECT_NE(totals.find("   Total Part Numbers   : 8\n   Parts to Cleanup     : 2\n"), std::string::npos);
    EXPECT_NE(totals.find("   Database Filesize    : 1150 Bytes\r\n"), std::string::npos);
    EXPECT_EQ(AreaRowAtLastRead(6), "  Total Records Output  : 8");
    EXPECT_EQ(AreaRowAtLastRead(7), "  Records to Cleanup    : 2");
    EXPECT_EQ(AreaRowAtLastRead(8), "  Total Pages Output    : 1");
    EXPECT_EQ(AreaRowAtLastRead(9), "  Database Filesize     : 1150");
}

TEST(PrintList, SubListOfThreePartsIsOnePageWithoutTotals) {
    ReportRun run(SmallFixture());
    // PrintList takes any table of index entries, not just the full index. Picking entries 0, 2
    // and 4 leaves gaps, so a run that walked PartIndex instead of the table would list other
    // parts.
    const IndexEntry table[3] = {PartIndex[0], PartIndex[2], PartIndex[4]};
    TypeForWait(run.console, {Enter});
    PrintList(table, 3, false, "DEPLETED.LST");
    const std::string file = run.File("DEPLETED.LST");
    ExpectBytesMatchGolden(file, "reports_sublist_three.lst");
    // Three heading lines, three parts and the closing line. The closing line is a form feed and
    // DC2 followed by CR LF, so LinesIn counts it like the others.
    EXPECT_EQ(LinesIn(file), 3 + 3 + 1);
    EXPECT_EQ(file.substr(file.size() - 4), "\x0C\x12\r\n") << "the closing line";
    EXPECT_EQ(file.find("Summary"), std::string::npos);
    EXPECT_EQ(run.Printed(), file);
}

// Set up by hand because ReportRun opens the database in the current directory. Here it is opened
// through "stock/", and the print file has to follow it there even though PrintList gets a bare
// file name. The directory must exist before the fixture writes the database into it.
TEST(PrintList, PrintFileGoesToTheDatabasesDirectory) {
    HeadlessConsole console;
    TempDir dir;
    std::filesystem::create_directory(dir.File("stock"));
    OpenFixtureDatabase(NumberedParts(2), dir.File("stock/PARTFILE.DB"), "stock/");
    SetPrinterDestinationForTest(dir.File("printer.out"));
    TypeForWait(console, {Enter});
    PrintList(PartIndex, PartCount, false, "MASTER.LST");
    EXPECT_TRUE(std::filesystem::exists(dir.File("stock/MASTER.LST")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("MASTER.LST")));
    const std::string file = ReadFileBytes(dir.File("stock/MASTER.LST"));
    EXPECT_NE(file.find("      STOCK/MASTER.LST     ---    "), std::string::npos) << "the page line names the file";
    EXPECT_EQ(ReadFileBytes(dir.File("printer.out")), file);
}

TEST(PrintTotalsSummary, FileFiguresAndPrintingTwice) {
    ReportRun run(SmallFixture());
    const std::string database = DatabaseBytes();
    const ScreenBeneath beneath;
    RecordScreensAtReads();
    // Five key waits: x is refused, each F4 prints and returns to the wait, F2 is refused and
    // Enter closes the window. The last recorded screen is therefore the one after both printings,
    // with the status row already empty.
    TypeForWait(run.console, {"x", F4, F4, F2, Enter});
    PrintTotalsSummary(PartIndex, PartCount, "TOTALS.LST");
    const std::string file = run.File("TOTALS.LST");
    ExpectBytesMatchGolden(file, "reports_totals_small.lst");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\x0C'), 1) << "one page: the only FF ends it";
    EXPECT_EQ(run.Printed(), file + file) << "each F4 prints the whole file from its first line";
    EXPECT_EQ(run.console.bells, 2) << "a letter and F2 ring the bell";
    EXPECT_EQ(AreaRowAtLastRead(14), "") << "the status row is cleared after printing";
    EXPECT_EQ(beneath.NotBack(), "");
    EXPECT_EQ(DatabaseBytes(), database);
}

// The print file is complete before the printer's status is asked for, so a printer that is not
// ready costs the printout but not the file. The forced status stays the same during the run,
// which is why Retry brings the same box back.
TEST(SendToPrinter, PrinterNotReadyIsCaughtBeforeTheFirstLine) {
    struct Case {
        int statusByte;
        const char* message;
    } cases[] = {{0x00, "Printer OFF LINE ?"}, {0x30, "Printer Out of Paper"}, {0x18, "Check Printer"}};
    for (const Case& c : cases) {
        ReportRun run(NumberedParts(60));
        const std::string database = DatabaseBytes();
        ForcePrinterStatusForTest(c.statusByte);
        RecordScreensAtReads();
        TypeForWait(run.console, {"r", "a", Enter});   // Retry checks again, Abort stops
        PrintList(PartIndex, PartCount, true, "MASTER.LST");
        // Two reads show the box: the first takes r, and the second takes a after the status was
        // checked again. Enter then answers the closing wait, so Abort here ends the printing and
        // not the whole run.
        EXPECT_EQ(ReadsShowing(c.message, 17), 2) << c.message;
        EXPECT_EQ(run.Printed(), "") << "nothing is sent";
        const std::string file = run.File("MASTER.LST");
        EXPECT_EQ(file.substr(file.size() - 4), "\x0C\x12\r\n") << "the whole file stays";
        EXPECT_EQ(ReadsShowing(" Press any key to continue ", 20), 1);
        EXPECT_EQ(DatabaseBytes(), database);
        EXPECT_TRUE(run.console.ScriptDone());
        EXPECT_EQ(WindowDepth, 1);
    }
}

TEST(SendToPrinter, NoPrinterAtAll) {
    ReportRun run(NumberedParts(3));
    SetPrinterDestinationForTest("");
    RecordScreensAtReads();
    // There is one box, since the script aborts at the first one, and Enter closes the window as
    // after a normal run.
    TypeForWait(run.console, {"a", Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadsShowing("Printer OFF LINE ?", 17), 1);
    EXPECT_TRUE(run.Exists("MASTER.LST"));
}

// The exact line at which the key is noticed is left open. The test asks for at least one line and
// fewer than the whole file, and then compares what was sent with that many lines of the print
// file.
TEST(SendToPrinter, TheAKeyStopsAfterTheCurrentLine) {
    ReportRun run(NumberedParts(60));
    run.console.TypeAfterPolls(12, {"a"});
    RecordScreensAtReads();
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    const std::string file = run.File("MASTER.LST");
    const std::string printed = run.Printed();
    // The size is asserted before the substr below, because size() - 2 would wrap round on a
    // shorter string and substr would throw.
    ASSERT_GE(printed.size(), 2u);
    ASSERT_EQ(printed.substr(printed.size() - 2), "\x0C\x12");
    // The closing form feed and DC2 carry no CR LF here, so they do not count as a line. In a
    // complete file the same two bytes are followed by CR LF.
    const int lines = LinesIn(printed);
    ASSERT_GT(lines, 0);
    ASSERT_LT(lines, LinesIn(file));
    EXPECT_EQ(printed, FirstLines(file, lines) + "\x0C\x12") << "whole lines, then FF and DC2";
    EXPECT_EQ(ReadsShowing(" Press any key to continue ", 20), 1);
}

TEST(SendToPrinter, OtherKeysAreSwallowedAndAnAbortBeforeAnyLineSendsNothing) {
    {
        // The two keys come up while the printer is being fed and must be taken and dropped there.
        // Left in the queue, x would answer the final wait and the script would not be used up.
        // The blocks keep the two runs apart: the first console and directory are gone before the
        // second are made.
        ReportRun run(NumberedParts(20));
        run.console.TypeAfterPolls(6, {"x", F1});
        TypeForWait(run.console, {Enter});
        PrintList(PartIndex, PartCount, false, "MASTER.LST");
        EXPECT_EQ(run.Printed(), run.File("MASTER.LST"));
        EXPECT_TRUE(run.console.ScriptDone());
    }
    {
        ReportRun run(NumberedParts(20));
        // With 0 polls to wait for, the A is there at the first look at the keyboard, before a
        // line has gone out.
        run.console.TypeAfterPolls(0, {"A"});
        TypeForWait(run.console, {Enter});
        PrintList(PartIndex, PartCount, false, "MASTER.LST");
        EXPECT_EQ(run.Printed(), "") << "no line sent: no form feed either";
    }
}

TEST(SendToPrinter, PrinterFailingInTheMiddleStopsPrintingOnly) {
    ReportRun run(NumberedParts(60));
    const std::string database = DatabaseBytes();
    const ScreenBeneath beneath;
    // The printer accepts five lines, the three heading lines and two parts, and then fails. Retry
    // meets the same fault, so the box shows twice. Unlike a stop with the A key, nothing is sent
    // after the fault, not even the form feed.
    FailPrinterWritesForTest(5);
    RecordScreensAtReads();
    TypeForWait(run.console, {"r", "a", Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadsShowing("Drive or Printer Write Fault", 17), 2);
    const std::string file = run.File("MASTER.LST");
    EXPECT_EQ(run.Printed(), FirstLines(file, 5)) << "the line is not sent twice";
    EXPECT_EQ(ReadsShowing(" Press any key to continue ", 20), 1);
    EXPECT_EQ(DatabaseBytes(), database);
    EXPECT_EQ(beneath.NotBack(), "");
    EXPECT_EQ(WindowDepth, 1);
}

TEST(SendToPrinter, CommandPrinterGetsTheSameBytes) {
    ReportRun run(NumberedParts(60));
    // A destination that begins with a bar is a command that gets the output through a pipe. tee
    // copies its input to tee.out, which is read as soon as PrintList returns, so the command must
    // have finished its output by then.
    SetPrinterDestinationForTest("|tee " + run.dir.File("tee.out"));
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadFileBytes(run.dir.File("tee.out")), run.File("MASTER.LST"));
}

TEST(PrintList, PrintFileThatCannotBeCreated) {
    ReportRun run(SmallFixture());
    const std::string database = DatabaseBytes();
    const ScreenBeneath beneath;
    run.console.fileFault = FailCreatingMaster;
    RecordScreensAtReads();
    // Two keys suffice: Abort at the creation closes the window without a final wait. Any further
    // key request would find the script empty.
    TypeForWait(run.console, {"r", "a"});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadsShowing("File Access Denied", 17), 2);
    EXPECT_TRUE(run.console.ScriptDone());
    EXPECT_FALSE(run.Exists("MASTER.LST"));
    EXPECT_EQ(run.Printed(), "");
    EXPECT_EQ(beneath.NotBack(), "");
    EXPECT_EQ(DatabaseBytes(), database);

    // A fault that goes away: Retry creates the file and the run goes on.
    faults = 0;
    run.console.fileFault = FailCreatingMasterOnce;
    TypeForWait(run.console, {"r", Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(run.Printed(), run.File("MASTER.LST"));
}

// The room is compared with the estimate and not with the size the file really gets. For the six
// parts the estimate is 130 x 6 + 390 + 280 = 1450 bytes, so 1449 free bytes are refused and 1450
// are accepted.
TEST(PrintList, DiskTooFullByTheEstimate) {
    ReportRun run(SmallFixture());
    const std::string database = DatabaseBytes();
    const ScreenBeneath beneath;
    // A file of that name already stands there before the run. After Abort neither the old
    // contents nor the new file may be left.
    std::filesystem::copy_file(run.dir.File("PARTFILE.DB"), run.dir.File("MASTER.LST"));
    FreeSpace = EstimatedPrintFileSize(PartCount) - 1;
    RecordScreensAtReads();
    TypeForWait(run.console, {"r", "r", "a"});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadsShowing("Disk Full, Change Disk", 17), 3) << "every Retry gives the same box";
    EXPECT_FALSE(run.Exists("MASTER.LST")) << "the new file is deleted";
    EXPECT_EQ(run.Printed(), "");
    EXPECT_EQ(beneath.NotBack(), "");
    EXPECT_EQ(DatabaseBytes(), database);

    // Exactly enough room is enough.
    FreeSpace = EstimatedPrintFileSize(PartCount);
    TypeForWait(run.console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(run.Printed(), run.File("MASTER.LST"));
}

TEST(PrintList, RecordThatCannotBeReadAbandonsTheRun) {
    ReportRun run(NumberedParts(6));
    faults = 0;
    // Installed after ReportRun has loaded the database, so that the reads of the start-up do not
    // count. The first two parts are then read and written and the third read fails, which leaves
    // three heading lines and two parts in the file.
    run.console.fileFault = FailThirdRecordRead;
    RecordScreensAtReads();
    TypeForWait(run.console, {"a"});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    EXPECT_EQ(ReadsShowing("Hardware Failure", 17), 1);
    EXPECT_TRUE(run.console.ScriptDone());
    EXPECT_EQ(run.Printed(), "") << "nothing is printed";
    EXPECT_EQ(LinesIn(run.File("MASTER.LST")), 3 + 2) << "closed as far as it was written";
    EXPECT_EQ(WindowDepth, 1);
}

// The figures follow 130 per part, 390 for each page begun and 280 once. 54 parts already count
// two pages, although the list still fits on one. For 3000 parts: 3000 / 54 gives 55 full pages
// and one begun, so 390000 + 56 x 390 + 280 = 412120.
TEST(EstimatedPrintFileSize, Figures) {
    EXPECT_EQ(EstimatedPrintFileSize(0), 670);
    EXPECT_EQ(EstimatedPrintFileSize(53), 130 * 53 + 390 + 280);
    EXPECT_EQ(EstimatedPrintFileSize(54), 130 * 54 + 780 + 280);
    EXPECT_EQ(EstimatedPrintFileSize(3000), 412120);
}

TEST(PrintList, RecordsFromElsewherePrintAsTheyStand) {
    // Bytes no editor would store: length bytes beyond the fields, the largest money
    // values, negative quantities, and control bytes (a CR LF among them) in the texts.
    HeadlessConsole console;
    TempDir dir;
    std::string bytes(PartRecordSize, '\xFF');
    std::string controls(PartRecordSize, '\x0C');
    controls[1] = '\r';
    controls[2] = '\n';
    // The file is written as raw bytes, one record after the other, because the fixture's part
    // helpers build only records an editor could have stored.
    WriteFileBytes(dir.File("PARTFILE.DB"), bytes + controls);
    OpenAndLoad(console, "");
    SetPrinterDestinationForTest(dir.File("printer.out"));
    const std::string database = DatabaseBytes();
    RecordScreensAtReads();
    TypeForWait(console, {Enter});
    PrintList(PartIndex, PartCount, true, "MASTER.LST");
    const std::string file = ReadFileBytes(dir.File("MASTER.LST"));
    EXPECT_NE(file.find("   Total Part Numbers   : 2\n"), std::string::npos);
    // Figures too wide for the window do not run into the next row.
    EXPECT_EQ(AreaRowAtLastRead(10), "  Cost of Stock Output  : $***********");
    // The label with its dollar sign takes 27 characters and the asterisks 11, together the full
    // 38 columns of the text area.
    EXPECT_EQ(AreaRowAtLastRead(11), "  Price of Stock Output : $***********");
    EXPECT_EQ(AreaRowAtLastRead(12), "");
    EXPECT_EQ(ReadFileBytes(dir.File("printer.out")), file) << "byte for byte, CR LF inside a field too";
    EXPECT_EQ(DatabaseBytes(), database);
    EXPECT_EQ(WindowDepth, 1);
}

namespace {


// The key read behind the recording one: room is made on the disk while the box shows.
// Room is made on the disk once the error box asks what to do.
void MakeRoomAtTheWriteError(const bt::Snapshot&) {
    // Runs at each key wait and does nothing until the error box stands on row 17. The limit is
    // lifted before the answer is taken, so a Retry finds room for its write. It happens in the
    // Abort cases as well, where the run must end all the same.
    if (HeadlessConsole::Active->Row(17).find("Disk Write Error") != std::string::npos) SetFileSizeLimit(RLIM_INFINITY);
}

}  // namespace

// A print file goes to the disk in blocks (the Totals Summary's before its figures wait
// for keys). A disk that fills shows "Disk Write Error" at the write that sent the block;
// Retry, with room made, finishes the file as it should be and prints it, Abort ends the
// run with nothing printed and only whole lines in the file.
TEST(PrintRuns, AFullDiskShowsTheWriteErrorAtTheBlockAndRetryFinishesTheFile) {
    // The limit is set just before the run under test and lifted straight after it, so that the
    // fixture database and the reference run are written without it.
    DiskLimit disk;
    struct Case {
        const char* file;
        const char* answer;
    } cases[] = {{"MASTER.LST", "r"}, {"MASTER.LST", "a"}, {"TOTALS.LST", "r"}, {"TOTALS.LST", "a"}};
    auto Run = [](const std::string& file) {
        if (file == "MASTER.LST")
            PrintList(PartIndex, PartCount, true, "MASTER.LST");
        else
            PrintTotalsSummary(PartIndex, PartCount, "TOTALS.LST");
    };
    for (const Case& c : cases) {
        std::string expected;
        {
            // An unhindered run with the same parts supplies the bytes that a successful Retry
            // must reproduce. For the summary, Enter leaves the window without printing, but its
            // file has been written by then.
            ReportRun reference(NumberedParts(700));
            TypeForWait(reference.console, {Enter});
            Run(c.file);
            expected = reference.File(c.file);
        }
        if (std::string(c.file) == "MASTER.LST") {
            ASSERT_GT(expected.size(), TextFileBlock) << "more than a block";
        }
        ReportRun run(NumberedParts(700));
        RecordScreensAtReads();
        run.console.atKeyWait = MakeRoomAtTheWriteError;
        const bool retry = std::string(c.answer) == "r";
        // The keys after the error box differ. The summary needs F4 to print and Enter to close,
        // the parts file prints by itself and needs Enter alone, and Abort leaves nothing more to
        // answer.
        if (retry && std::string(c.file) == "TOTALS.LST")
            TypeForWait(run.console, {c.answer, F4, Enter});
        else if (retry)
            TypeForWait(run.console, {c.answer, Enter});
        else
            TypeForWait(run.console, {c.answer});
        disk.Set(300);
        Run(c.file);
        disk.Lift();
        const std::string what = std::string(c.file) + " answered " + c.answer;
        EXPECT_EQ(ReadsShowing("Disk Write Error", 17), 1) << what;
        EXPECT_TRUE(run.console.ScriptDone()) << what;
        const std::string written = run.File(c.file);
        // Compared inside EXPECT_TRUE, so a failure names the case instead of writing out both
        // reports.
        if (retry) {
            EXPECT_TRUE(written == expected) << what;
            EXPECT_TRUE(run.Printed() == expected) << what;
        } else {
            EXPECT_EQ(run.Printed(), "") << what;
            // The limit of 300 bytes can fall inside a line. What remains must be the beginning of
            // the expected file and must stop at a line end, or be empty.
            EXPECT_TRUE(expected.starts_with(written) && (written.empty() || written.ends_with("\r\n"))) << what;
        }
        EXPECT_EQ(WindowDepth, 1) << what;
    }
}

// Abort in "Disk Write Error" while the print file is written ends the whole run, for a
// report smaller than one write block as for a larger one: the window closed, nothing
// printed, no " Press any key to continue ". A disk that fills in the list says so
// before the summary is drawn; one that fills in the closing lines, after it.
TEST(PrintRuns, AbortAtAFullDiskEndsTheRunWhateverTheReportsSize) {
    DiskLimit disk;
    struct Case {
        int parts;
        bool withTotals;
        bool inTheList;   // else in the last lines of the file
    } cases[] = {
        {3, true, true}, {3, true, false}, {3, false, true}, {3, false, false},
        {700, true, true}, {700, true, false}, {700, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.parts) + " parts" + (c.withTotals ? ", totals" : "") +
                                 (c.inTheList ? ", full in the list" : ", full at the end");
        const std::string file = c.withTotals ? "MASTER.LST" : "SUBLIST.LST";
        std::size_t size = 0;
        {
            ReportRun reference(NumberedParts(c.parts));
            TypeForWait(reference.console, {Enter});
            PrintList(PartIndex, PartCount, c.withTotals, file);
            size = reference.File(file).size();
        }
        // Keeps the table honest: three parts must stay within one write block and 700 must exceed
        // it. If the block size or the line layout changes so that this no longer holds, the cases
        // would not test both sizes.
        ASSERT_EQ(size > TextFileBlock, c.parts == 700) << what;
        ReportRun run(NumberedParts(c.parts));
        RecordScreensAtReads();
        TypeForWait(run.console, {"a"});
        // A third of the full size stops the run within the list, and one byte less than the full
        // size lets everything but the very end through. A report of 3,000 bytes would get limits
        // of 1,000 and 2,999.
        disk.Set(c.inTheList ? size / 3 : size - 1);
        PrintList(PartIndex, PartCount, c.withTotals, file);
        disk.Lift();
        EXPECT_TRUE(run.console.ScriptDone()) << what;
        EXPECT_EQ(ReadsShowing("Disk Write Error", 17), 1) << what;
        // The summary is drawn in the window even for a list without totals in its file, so the
        // same rule holds for both kinds. Small lists must therefore reach the disk before the
        // summary appears, although they do not fill a block.
        EXPECT_EQ(ReadsShowing("Summary .....") > 0, !c.inTheList) << what;
        EXPECT_EQ(ReadsShowing("Press any key to continue"), 0) << what;
        EXPECT_EQ(run.Printed(), "") << what;
        EXPECT_EQ(WindowDepth, 1) << what;
    }
}
