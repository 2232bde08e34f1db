// The DOS file services on the host: record and text files, names resolved without
// regard to case, drives, the pending error and injected faults.

#include "platform/dos.h"
#include "platform/dos_paths.h"
#include "screen/text.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Rec(char fill) { return std::string(4, fill); }

}  // namespace

TEST(DosRecordFile, WritesReadsAndCountsWholeRecords) {
    HeadlessConsole console;
    TempDir dir;
    RecordFile f;
    DosAssign(f, "DATA.DB");
    DosRewrite(f, 4);
    ASSERT_EQ(DosIoResult(), 0);
    for (char c : {'a', 'b', 'c'}) DosWrite(f, Rec(c).data());
    DosSeek(f, 1);
    DosWrite(f, Rec('B').data());
    // The end moves with what was written in the same opening.
    DosSeek(f, 2);
    EXPECT_FALSE(DosEof(f));
    DosSeek(f, 3);
    EXPECT_TRUE(DosEof(f));
    EXPECT_EQ(DosFileSize(f), 3);
    DosClose(f);
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(FileBytes(dir.File("DATA.DB")), "aaaaBBBBcccc");

    // A trailing partial record is neither counted nor read.
    WriteFileBytes(dir.File("DATA.DB"), "aaaaBBBBccccdd");
    DosReset(f, 4);
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(DosFileSize(f), 3);
    char buffer[4];
    std::string seen;
    while (!DosEof(f)) {
        DosRead(f, buffer);
        ASSERT_EQ(DosIoResult(), 0);
        seen.append(buffer, 4);
    }
    EXPECT_EQ(seen, "aaaaBBBBcccc");
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), 100) << "a read past the end";
    DosClose(f);
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_FALSE(DosIsOpen(f));
}

TEST(DosRecordFile, OperationsOnAClosedFileAreNotOpened) {
    HeadlessConsole console;
    TempDir dir;
    RecordFile f;
    char buffer[4] = {};
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), 103);
    DosWrite(f, buffer);
    EXPECT_EQ(DosIoResult(), 103);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), 103);
    DosReset(f, 4);
    EXPECT_EQ(DosIoResult(), 102) << "no name assigned";
}

TEST(DosPendingError, IsReadOnceAndSurvivesALaterSuccess) {
    HeadlessConsole console;
    TempDir dir;
    RecordFile f;
    DosAssign(f, "MISSING.DB");
    DosReset(f, 4);
    EXPECT_TRUE(DosErrorPending());
    DosAssign(f, "NEW.DB");
    DosRewrite(f, 4);   // succeeds, but the earlier error is not lost
    EXPECT_EQ(DosIoResult(), 2);
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_FALSE(DosErrorPending());
}

TEST(DosErrors, HostFailuresGiveTheirDosCodes) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    RecordFile f;
    struct Case {
        const char* name;
        bool create;
        int code;
    } cases[] = {
        {"MISSING.DB", false, 2},          // file not found
        {"NODIR\\X.DB", false, 3},         // path not found
        {"NODIR\\X.DB", true, 3},
        {"SUB", false, 5},                 // a directory where the file should be
        {"SUB", true, 5},
        {"B:X.DB", false, 15},             // a drive the host does not have
        {"B:X.DB", true, 15},
        {"A?.DB", true, 3},                // wildcards cannot be created
        {"*.DB", false, 2},
    };
    for (const Case& c : cases) {
        DosAssign(f, c.name);
        if (c.create)
            DosRewrite(f, 4);
        else
            DosReset(f, 4);
        EXPECT_EQ(DosIoResult(), c.code) << c.name << (c.create ? " created" : " opened");
        EXPECT_FALSE(DosIsOpen(f));
    }
    struct Mapping {
        int error;
        int code;
    } mappings[] = {{EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5}, {ENOSPC, 101},
                    {EDQUOT, 101}, {EROFS, 150}, {EIO, 162}, {ENOTDIR, 3}, {EINVAL, 31}};
    for (const Mapping& m : mappings) EXPECT_EQ(DosCodeForErrno(m.error, "x"), m.code) << m.error;
}

TEST(DosNames, ComponentsResolveWithoutRegardToCaseExactMatchFirst) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directories(dir.File("Stock/Old.Data"));
    WriteFileBytes(dir.File("Stock/Old.Data/parts.db"), "x");
    WriteFileBytes(dir.File("abc"), "lower");
    WriteFileBytes(dir.File("ABC"), "upper");
    const std::string root = dir.path();
    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"STOCK\\OLD.DATA\\PARTS.DB", "Stock/Old.Data/parts.db"},
        {"stock/old.data/Parts.Db", "Stock/Old.Data/parts.db"},
        {"STOCK\\\\OLD.DATA/PARTS.DB", "Stock/Old.Data/parts.db"},   // doubled separator
        {"STOCK\\NEW.DB", "Stock/NEW.DB"},                          // a new name as given
        {"NOWHERE\\NEW.DB", "NOWHERE/NEW.DB"},
        {"abc", "abc"},                                             // exact matches first
        {"ABC", "ABC"},
        {"Abc", "ABC"},                                             // then the first in byte order
        {"STOCK\\", "Stock/"},
        {"STOCK\\OLD.DATA\\..\\..\\ABC", "Stock/Old.Data/../../ABC"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;

    // Absolute names on drive C: and without a drive.
    std::string upper = root;
    UpperCase(upper);
    std::string dosUpper = upper;
    std::replace(dosUpper.begin(), dosUpper.end(), '/', '\\');
    EXPECT_EQ(HostPath("C:" + dosUpper + "\\STOCK\\OLD.DATA\\PARTS.DB"), root + "/Stock/Old.Data/parts.db");
    EXPECT_EQ(HostPath("c:" + upper + "/stock"), root + "/Stock");
    EXPECT_EQ(HostPath(upper + "/STOCK"), root + "/Stock");
    EXPECT_EQ(HostPath("C:"), ".");
    EXPECT_EQ(HostPath("c:ABC"), "ABC");
    EXPECT_EQ(HostPath("B:\\ABC"), "") << "another drive";
    EXPECT_EQ(HostPath("A?C"), "") << "a wildcard";
}

TEST(DosNames, WildcardNamesNeverExist) {
    HeadlessConsole console;
    TempDir dir;
    WriteFileBytes(dir.File("a?b"), "x");
    WriteFileBytes(dir.File("a*"), "x");
    EXPECT_FALSE(DosFindFirst("a?b"));
    EXPECT_FALSE(DosFindFirst("A*"));
    EXPECT_EQ(DosFileBytes("a?b"), -1);
    EXPECT_FALSE(DosErrorPending());
}

TEST(DosNames, FindFirstAndFileBytes) {
    HeadlessConsole console;
    TempDir dir;
    WriteFileBytes(dir.File("brantok.exe"), std::string(1234, 'x'));
    fs::create_directory(dir.File("Sub"));
    EXPECT_TRUE(DosFindFirst("BRANTOK.EXE"));
    EXPECT_TRUE(DosFindFirst("SUB"));
    EXPECT_FALSE(DosFindFirst("NONE.DB"));
    EXPECT_FALSE(DosFindFirst("B:BRANTOK.EXE"));
    EXPECT_EQ(DosFileBytes("BRANTOK.EXE"), 1234);
    EXPECT_EQ(DosFileBytes("SUB"), -1);
    EXPECT_EQ(DosFileBytes("NONE"), -1);
    EXPECT_FALSE(DosErrorPending());
}

TEST(DosTextFile, LinesEndInCrLfAndReadBackByteForByte) {
    HeadlessConsole console;
    TempDir dir;
    TextFile t;
    DosAssign(t, "MASTER.LST");
    DosRewrite(t);
    DosWriteLine(t, "first");
    DosWriteText(t, "\x0F\x12");
    DosWriteLine(t, "");
    DosWriteLine(t, "a\rb\nc");
    DosWriteText(t, "\x0C");
    DosClose(t);
    ASSERT_EQ(DosIoResult(), 0);
    const std::string bytes = "first\r\n\x0F\x12\r\na\rb\nc\r\n\x0C";
    EXPECT_EQ(FileBytes(dir.File("MASTER.LST")), bytes);

    DosResetText(t);
    std::vector<std::string> lines;
    std::string line;
    while (!DosEof(t) && DosReadLine(t, line)) lines.push_back(line);
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "\x0F\x12", "a\rb\nc", "\x0C"}));
    EXPECT_FALSE(DosReadLine(t, line));
    DosWriteLine(t, "x");
    EXPECT_EQ(DosIoResult(), 105) << "not open for output";
    DosClose(t);

    DosRewrite(t);
    DosReadLine(t, line);
    EXPECT_EQ(DosIoResult(), 104) << "not open for input";
    DosClose(t);
    EXPECT_EQ(FileBytes(dir.File("MASTER.LST")), "");
}

TEST(DosTextFile, ALongLineSpanningReadsComesBackWhole) {
    HeadlessConsole console;
    TempDir dir;
    const std::string longLine(10000, 'y');
    WriteFileBytes(dir.File("LONG.LST"), longLine + "\r\nend");
    TextFile t;
    DosAssign(t, "long.lst");
    DosResetText(t);
    std::string line;
    ASSERT_TRUE(DosReadLine(t, line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(DosReadLine(t, line));
    EXPECT_EQ(line, "end");
    EXPECT_TRUE(DosEof(t));
    DosClose(t);
    EXPECT_EQ(DosIoResult(), 0);
}

TEST(DosFiles, EraseAndRenameOverAnExistingFile) {
    HeadlessConsole console;
    TempDir dir;
    WriteFileBytes(dir.File("temp.db"), "new");
    WriteFileBytes(dir.File("stock.db"), "old");
    fs::permissions(dir.File("stock.db"), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::group_write);
    DosRename("TEMP.DB", "STOCK.DB");
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(FileBytes(dir.File("stock.db")), "new") << "the existing name is kept";
    EXPECT_EQ(fs::status(dir.File("stock.db")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write)
        << "the permissions of the file replaced are kept";
    EXPECT_FALSE(fs::exists(dir.File("temp.db")));
    EXPECT_FALSE(fs::exists(dir.File("STOCK.DB")));

    DosRename("TEMP.DB", "STOCK.DB");
    EXPECT_EQ(DosIoResult(), 2);
    fs::create_directory(dir.File("Sub"));
    DosRename("STOCK.DB", "SUB");
    EXPECT_EQ(DosIoResult(), 5);

    DosErase("STOCK.DB");
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_FALSE(fs::exists(dir.File("stock.db")));
    DosErase("STOCK.DB");
    EXPECT_EQ(DosIoResult(), 2);
    DosErase("SUB");
    EXPECT_EQ(DosIoResult(), 5);
    DosErase("S*");
    EXPECT_EQ(DosIoResult(), 2);
    EXPECT_TRUE(fs::exists(dir.File("Sub")));
}

TEST(DosDrives, CurrentDriveDirectoryAndFreeSpace) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("Work"));
    EXPECT_EQ(DosCurrentDrive(), 2);
    EXPECT_EQ(CurrentDrive(), 3);
    std::string expected = "C:" + fs::current_path().string();
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(DosGetDir(0), expected);
    EXPECT_EQ(DosGetDir(3), expected);
    EXPECT_EQ(DosGetDir(2), "");
    EXPECT_EQ(DosIoResult(), 15);

    DosChDir("WORK");
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(dir.File("Work")));
    DosChDir("..\\MISSING");
    EXPECT_EQ(DosIoResult(), 3);
    DosChDir(expected);
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));

    for (int drive : {0, 3}) {
        const std::int64_t free = DosDiskFree(drive);
        EXPECT_GT(free, 0);
        EXPECT_LE(free, 2147483647);
    }
    for (int drive : {1, 2, 4, 26}) EXPECT_EQ(DosDiskFree(drive), -1) << drive;
    EXPECT_EQ(DosDiskFreeAt("B:PARTFILE.DB"), -1);
    EXPECT_GT(DosDiskFreeAt("NOWHERE\\DEEPER\\PARTFILE.DB"), 0) << "measured at the nearest directory";
    EXPECT_FALSE(DosErrorPending());
}

TEST(DosFaults, AnInjectedFaultFailsTheOperationAndDoesNothing) {
    HeadlessConsole console;
    TempDir dir;
    CountFileOps(console);
    RecordFile f;
    DosAssign(f, "F.DB");
    DosRewrite(f, 4);
    DosWrite(f, "aaaa");
    ASSERT_EQ(DosIoResult(), 0);
    EXPECT_EQ(FileOpsSeen(FileOp::Create), 1);
    EXPECT_EQ(FileOpsSeen(FileOp::Write), 1);

    FailOnce(console, FileOp::Write, 1, 150);
    DosWrite(f, "bbbb");
    EXPECT_EQ(DosIoResult(), 150);
    DosWrite(f, "cccc");
    EXPECT_EQ(DosIoResult(), 0);
    FailOnce(console, FileOp::Close, 1, 162);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), 162);
    EXPECT_TRUE(DosIsOpen(f)) << "a failed close leaves the file open, so Retry can close it";
    DosClose(f);
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_EQ(FileBytes(dir.File("F.DB")), "aaaacccc");

    FailOnce(console, FileOp::Rename, 1, 5);
    DosRename("F.DB", "G.DB");
    EXPECT_EQ(DosIoResult(), 5);
    EXPECT_TRUE(fs::exists(dir.File("F.DB")));
    FailOnce(console, FileOp::Erase, 1, 150);
    DosErase("F.DB");
    EXPECT_EQ(DosIoResult(), 150);
    EXPECT_TRUE(fs::exists(dir.File("F.DB")));
    FailOnce(console, FileOp::Open, 1, 4);
    DosReset(f, 4);
    EXPECT_EQ(DosIoResult(), 4);
    EXPECT_FALSE(DosIsOpen(f));
}

// A file-size limit makes the host refuse writes as a full disk does.
TEST(DosFiles, AFullDiskLeavesNoPartialRecord) {
    HeadlessConsole console;
    TempDir dir;
    std::signal(SIGXFSZ, SIG_IGN);
    RecordFile f;
    DosAssign(f, "F.DB");
    DosRewrite(f, 4);
    DosWrite(f, "aaaa");
    DosWrite(f, "bbbb");
    ASSERT_EQ(DosIoResult(), 0);
    struct rlimit limit{10, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    DosWrite(f, "cccc");
    EXPECT_EQ(DosIoResult(), 101);
    DosSeek(f, 0);
    DosWrite(f, "AAAA");   // rewriting in place needs no room
    EXPECT_EQ(DosIoResult(), 0);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), 0);
    EXPECT_EQ(FileBytes(dir.File("F.DB")), "AAAAbbbb");
}
