// The information screen of F6: its picture with the database figures, the free-space
// rule and the program size when the program file is not in the current directory.

#include "help/information.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "help_fixture.h"
#include "platform/host/self_size.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/golden.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The stream is a temporary, so the file is closed and its full size on disk when the statement
// ends. A file already there is replaced.
void WriteFileOfSize(const std::string& path, std::size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// The figures OpenDatabase settles for "PARTFILE.DB" in the current directory.
void DefaultDatabase(std::int32_t freeSpace, std::int16_t parts) {
    // Only the globals are set here. The test creates the file itself, with a size that suits the
    // part count.
    DatabasePath = "PARTFILE.DB";
    DatabaseDir = "";
    DatabaseName = "PARTFILE";
    DatabaseExt = ".DB";
    DatabaseDrive = 'C';
    FreeSpace = freeSpace;
    PartCount = parts;
}

// Box row r is screen row r + 4, column c screen column c + 10.
std::string BoxText(const HeadlessConsole& console, int column, int row, int length) {
    // BoxText at column 13, row 9 therefore reads from screen column 23, row 13.
    return console.Text(column + 10, row + 4, length);
}

TEST(FreeSpaceText, KilobytesUpToAMillionBytesMegabytesAboveToTheNearestTenth) {
    const struct {
        std::int32_t bytes;
        const char* shown;
    } cases[] = {
        {0, "0.0 Kbytes"},
        {51, "0.0 Kbytes"},              // 0.0498
        {52, "0.1 Kbytes"},              // 0.0508
        {1023, "1.0 Kbytes"},
        {300000, "293.0 Kbytes"},
        {1000000, "976.6 Kbytes"},       // exactly a million stays in kilobytes
        {1000001, "1.0 Megabytes"},
        {2516582, "2.5 Megabytes"},
        {1024000 * 9 + 51200, "9.1 Megabytes"},   // 9.05 rounds up
        {2147483647, "2097.2 Megabytes"},
        {-1, "0.0 Kbytes"},              // an invalid drive, or a count run below zero
        {-115, "0.0 Kbytes"},
    };
    // The expected texts fix the divisors: 1000000 / 1024 is 976.56, shown as 976.6, while a
    // megabyte counts as 1024000 bytes, so 2516582 gives 2.4576 and shows as 2.5. Negative figures
    // show as zero.
    for (const auto& c : cases) EXPECT_EQ(FreeSpaceText(c.bytes), c.shown) << c.bytes;
}

TEST(Information, ShowsTheProgramAndDatabaseFiguresAndGivesTheScreenBack) {
    TempDir dir;
    // 345 bytes, which agrees with the 3 parts given to DefaultDatabase below.
    WriteFileOfSize(dir.File("PARTFILE.DB"), 3 * 115);
    // A program file of fixed size keeps the golden picture independent of the size of the test
    // binary.
    WriteFileOfSize(dir.File("BRANTOK.EXE"), 54321);
    HeadlessConsole console;
    DrawCallingScreen(CursorNormal);
    DefaultDatabase(2516582, 3);
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({F6});

    ShowInformation();

    EXPECT_TRUE(console.ScriptDone()) << "the leaving key was not read whole";
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(CallingScreenNotBack(CursorNormal), "") << console.Dump();
    ASSERT_TRUE(shot.taken);
    // The cursor is hidden only while the screen waits. The check above has already found
    // CursorNormal back.
    EXPECT_EQ(shot.console.cursorShape, CursorHidden);
    PutBack(shot);
    ExpectScreenMatchesGolden(console, "help_information.txt");
}

TEST(Information, WithoutTheProgramFileShowsTheSizeOfTheRunningProgram) {
    TempDir dir;
    // An empty file that exists, so the size line must read 0 bytes.
    WriteFileOfSize(dir.File("PARTFILE.DB"), 0);
    HeadlessConsole console;
    DrawCallingScreen(CursorHidden);
    DefaultDatabase(0, 0);
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({"q"});

    ShowInformation();

    EXPECT_EQ(CallingScreenNotBack(CursorHidden), "");
    PutBack(shot);
    const std::int64_t self = SelfExecutableBytes();
    // Stops a failed size query here, before its result is built into the expected line.
    ASSERT_GT(self, 0);
    // The size changes with the build, so the expected line is put together at run time and
    // compared over its own length.
    const std::string line = "Program Size   : " + std::to_string(self) + " bytes";
    EXPECT_EQ(BoxText(console, 13, 9, static_cast<int>(line.size())), line);
    EXPECT_EQ(BoxText(console, 13, 12, 24), "DataBase Size  : 0 bytes");
    EXPECT_EQ(BoxText(console, 13, 13, 19), "Total Records  : 0 ");
    EXPECT_EQ(BoxText(console, 13, 14, 28), "Free DB Space  : 0.0 Kbytes ");
}

TEST(Information, NamesADatabaseElsewhereByItsDriveAndName) {
    TempDir dir;
    // The file is created in lower case while DatabasePath names it in capitals, so the 805 bytes
    // (7 * 115) expected below are found only if the lookup ignores case.
    WriteFileOfSize(dir.File("stock.db"), 7 * 115);
    HeadlessConsole console;
    DrawCallingScreen(CursorHidden);
    // The path carries a drive and a host directory, but the screen is expected to show just the
    // drive letter and the file name.
    DatabasePath = "C:" + dir.path() + "/STOCK.DB";
    DatabaseName = "STOCK";
    DatabaseExt = ".DB";
    DatabaseDrive = 'C';
    FreeSpace = 1000000;
    PartCount = 7;
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({Enter});

    ShowInformation();

    PutBack(shot);
    EXPECT_EQ(BoxText(console, 13, 10, 20), "Database Drive : C: ");
    EXPECT_EQ(BoxText(console, 13, 11, 26), "Database Name  : STOCK.DB ");
    EXPECT_EQ(BoxText(console, 13, 12, 27), "DataBase Size  : 805 bytes ");
    EXPECT_EQ(BoxText(console, 13, 13, 19), "Total Records  : 7 ");
    EXPECT_EQ(BoxText(console, 13, 14, 30), "Free DB Space  : 976.6 Kbytes ");
}

TEST(Information, CountsThePartsMarkedDeletedAmongTheRecords) {
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 10, 3);   // three of them marked deleted
    HeadlessConsole console;
    // The figures come from really opening the database here, not from globals set by hand.
    OpenAndLoad(console);
    PageShot shot;
    SnapshotAtNextKeyRead(shot);
    console.Type({Enter});

    ShowInformation();

    PutBack(shot);
    EXPECT_EQ(BoxText(console, 13, 10, 20), "Database Drive : C: ");
    EXPECT_EQ(BoxText(console, 13, 11, 29), "Database Name  : PARTFILE.DB ");
    // Ten records of 115 bytes: the three marked deleted still take up space in the file and still
    // count in the total.
    EXPECT_EQ(BoxText(console, 13, 12, 28), "DataBase Size  : 1150 bytes ");
    EXPECT_EQ(BoxText(console, 13, 13, 20), "Total Records  : 10 ");
    // Free space depends on the machine, so the expected text is made from the same FreeSpace
    // value. The 17 is the length of the label "Free DB Space  : ".
    EXPECT_EQ(BoxText(console, 13, 14, 17 + static_cast<int>(FreeSpaceText(FreeSpace).size())),
              "Free DB Space  : " + FreeSpaceText(FreeSpace));
}

}  // namespace
