// The DOS file services on the host: record and text files, names resolved without
// regard to case, drives, the pending error and injected faults.

#include "platform/files/dos.h"
#include "platform/files/dos_paths.h"
#include "screen/text.h"
#include "support/database_fixture.h"
#include "support/disk_limit.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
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
    ASSERT_EQ(DosIoResult(), DosError::None);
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
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(FileBytes(dir.File("DATA.DB")), "aaaaBBBBcccc");

    // A trailing partial record is neither counted nor read.
    WriteFileBytes(dir.File("DATA.DB"), "aaaaBBBBccccdd");
    DosReset(f, 4);
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(DosFileSize(f), 3);
    char buffer[4];
    std::string seen;
    while (!DosEof(f)) {
        DosRead(f, buffer);
        ASSERT_EQ(DosIoResult(), DosError::None);
        seen.append(buffer, 4);
    }
    EXPECT_EQ(seen, "aaaaBBBBcccc");
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::DiskRead) << "a read past the end";
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_FALSE(DosIsOpen(f));
}

// A record file opened on a file already open (the database as its lock holds it) shares
// its open file description, so that closing the record file leaves the other descriptor
// (and the locks on the description) alone; a file open otherwise than asked is opened by
// its name, and writing asked of one the user may only read fails with its reason.
TEST(DosRecordFile, OpenedOnAFileAlreadyOpen) {
    struct Case {
        const char* what;
        bool writable;       // how the file is open already
        std::uint8_t mode;   // FileMode
        DosError injected;   // on the opening
        DosError result;
        bool shared;   // the same open file description
    } cases[] = {
        {"for writing", true, FileModeReadWrite, DosError::None, DosError::None, true},
        {"for reading", false, FileModeReadOnly, DosError::None, DosError::None, true},
        {"may only read", false, FileModeReadWrite, DosError::None, DosError::AccessDenied, false},
        {"to look only", true, FileModeReadOnly, DosError::None, DosError::None, false},
        {"a fault", true, FileModeReadWrite, DosError::HardwareFailure, DosError::HardwareFailure, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessConsole console;
        TempDir dir;
        WriteFileBytes(dir.File("data.db"), "aaaabbbb");
        const int fd = open(dir.File("data.db").c_str(), c.writable ? O_RDWR : O_RDONLY);
        ASSERT_GE(fd, 0);
        if (c.injected != DosError::None) FailOnce(console, FileOp::Open, 1, c.injected);
        FileMode = c.mode;
        RecordFile f;
        DosAssign(f, "DATA.DB");
        DosResetOpen(f, 4, {fd, "data.db", 8, c.writable, DosError::AccessDenied});
        EXPECT_EQ(DosIoResult(), c.result);
        EXPECT_EQ(DosIsOpen(f), c.result == DosError::None);
        if (DosIsOpen(f)) {
            EXPECT_EQ(f.host, "data.db");
            EXPECT_EQ(DosFileSize(f), 2);
            char buffer[4];
            DosSeek(f, 1);
            DosRead(f, buffer);
            EXPECT_EQ(std::string(buffer, 4), "bbbb");
            // The file offset belongs to the description: moved on one, moved on both.
            ASSERT_EQ(lseek(fd, 3, SEEK_SET), 3);
            EXPECT_EQ(lseek(f.fd, 0, SEEK_CUR) == 3, c.shared);
            // A file opened to look only takes no write.
            DosWrite(f, "cccc");
            EXPECT_EQ(DosIoResult() != DosError::None, c.mode == FileModeReadOnly);
            DosClose(f);
            EXPECT_EQ(DosIoResult(), DosError::None);
        }
        EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the other descriptor stays open";
        close(fd);
    }
}

TEST(DosRecordFile, OperationsOnAClosedFileAreNotOpened) {
    HeadlessConsole console;
    TempDir dir;
    RecordFile f;
    char buffer[4] = {};
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::FileNotOpen);
    DosWrite(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::FileNotOpen);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::FileNotOpen);
    DosReset(f, 4);
    EXPECT_EQ(DosIoResult(), DosError::FileNotAssigned) << "no name assigned";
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
    EXPECT_EQ(DosIoResult(), DosError::FileNotFound);
    EXPECT_EQ(DosIoResult(), DosError::None);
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
        DosError code;
    } cases[] = {
        {"MISSING.DB", false, DosError::FileNotFound},
        {"NODIR\\X.DB", false, DosError::PathNotFound},
        {"NODIR\\X.DB", true, DosError::PathNotFound},
        {"SUB", false, DosError::AccessDenied},    // a directory where the file should be
        {"SUB", true, DosError::AccessDenied},
        {"B:X.DB", false, DosError::InvalidDrive},   // a drive the host does not have
        {"B:X.DB", true, DosError::InvalidDrive},
        {"A?.DB", true, DosError::PathNotFound},     // wildcards cannot be created
        {"*.DB", false, DosError::FileNotFound},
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
        DosError code;
    } mappings[] = {
        {EMFILE, DosError::TooManyOpenFiles}, {ENFILE, DosError::TooManyOpenFiles},
        {EACCES, DosError::AccessDenied},     {EPERM, DosError::AccessDenied},
        {ENOSPC, DosError::DiskWrite},        {EDQUOT, DosError::DiskWrite},
        {EROFS, DosError::WriteProtected},    {EIO, DosError::HardwareFailure},
        {ENOTDIR, DosError::PathNotFound},    {EINVAL, DosError::GeneralFailure},
    };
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

    // The look that resolving the name takes answers, links followed, as a stat would.
    fs::create_symlink("brantok.exe", dir.File("LINK"));
    fs::create_symlink("gone", dir.File("DANGLING"));
    fs::create_symlink("Sub", dir.File("DIRLINK"));
    struct Case {
        const char* name;
        const char* host;   // HostPathIfThere; empty: nothing there
        std::int64_t bytes;
    } cases[] = {
        {"Brantok.Exe", "brantok.exe", 1234},   // found in another case
        {"link", "LINK", 1234},                 // a symbolic link: its file
        {"DANGLING", "", -1},                   // a link to nothing is nothing
        {"DIRLINK\\", "DIRLINK/", -1},          // a link to a directory, as a directory
        {"BRANTOK.EXE\\", "", -1},              // a file is no directory
        {"MISSING\\BRANTOK.EXE", "", -1},
        {"C:", ".", -1},   // the current directory
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostPathIfThere(c.name), c.host) << c.name;
        EXPECT_EQ(DosFindFirst(c.name), *c.host != '\0') << c.name;
        EXPECT_EQ(DosFileBytes(c.name), c.bytes) << c.name;
    }
    EXPECT_TRUE(DosSameFile("LINK", "brantok.exe"));
    EXPECT_FALSE(DosSameFile("DANGLING", "DANGLING"));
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
    ASSERT_EQ(DosIoResult(), DosError::None);
    const std::string bytes = "first\r\n\x0F\x12\r\na\rb\nc\r\n\x0C";
    EXPECT_EQ(FileBytes(dir.File("MASTER.LST")), bytes);

    DosResetText(t);
    std::vector<std::string> lines;
    std::string line;
    while (!DosEof(t) && DosReadLine(t, line)) lines.push_back(line);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "\x0F\x12", "a\rb\nc", "\x0C"}));
    EXPECT_FALSE(DosReadLine(t, line));
    DosWriteLine(t, "x");
    EXPECT_EQ(DosIoResult(), DosError::NotOpenForOutput) << "not open for output";
    DosClose(t);

    DosRewrite(t);
    DosReadLine(t, line);
    EXPECT_EQ(DosIoResult(), DosError::NotOpenForInput) << "not open for input";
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
    EXPECT_EQ(DosIoResult(), DosError::None);
}

TEST(DosFiles, EraseAndRenameOverAnExistingFile) {
    HeadlessConsole console;
    TempDir dir;
    WriteFileBytes(dir.File("temp.db"), "new");
    WriteFileBytes(dir.File("stock.db"), "old");
    fs::permissions(dir.File("stock.db"), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::group_write);
    DosRename("TEMP.DB", "STOCK.DB");
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(FileBytes(dir.File("stock.db")), "new") << "the existing name is kept";
    EXPECT_EQ(fs::status(dir.File("stock.db")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write)
        << "the permissions of the file replaced are kept";
    EXPECT_FALSE(fs::exists(dir.File("temp.db")));
    EXPECT_FALSE(fs::exists(dir.File("STOCK.DB")));

    DosRename("TEMP.DB", "STOCK.DB");
    EXPECT_EQ(DosIoResult(), DosError::FileNotFound);
    fs::create_directory(dir.File("Sub"));
    DosRename("STOCK.DB", "SUB");
    EXPECT_EQ(DosIoResult(), DosError::AccessDenied);

    DosErase("STOCK.DB");
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_FALSE(fs::exists(dir.File("stock.db")));
    DosErase("STOCK.DB");
    EXPECT_EQ(DosIoResult(), DosError::FileNotFound);
    DosErase("SUB");
    EXPECT_EQ(DosIoResult(), DosError::AccessDenied);
    DosErase("S*");
    EXPECT_EQ(DosIoResult(), DosError::FileNotFound);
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
    EXPECT_EQ(DosIoResult(), DosError::InvalidDrive);

    DosChDir("WORK");
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(fs::current_path(), fs::path(dir.File("Work")));
    DosChDir("..\\MISSING");
    EXPECT_EQ(DosIoResult(), DosError::PathNotFound);
    DosChDir(expected);
    ASSERT_EQ(DosIoResult(), DosError::None);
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
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(FileOpsSeen(FileOp::Create), 1);
    EXPECT_EQ(FileOpsSeen(FileOp::Write), 1);

    FailOnce(console, FileOp::Write, 1, DosError::WriteProtected);
    DosWrite(f, "bbbb");
    EXPECT_EQ(DosIoResult(), DosError::WriteProtected);
    DosWrite(f, "cccc");
    EXPECT_EQ(DosIoResult(), DosError::None);
    FailOnce(console, FileOp::Close, 1, DosError::HardwareFailure);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::HardwareFailure);
    EXPECT_TRUE(DosIsOpen(f)) << "a failed close leaves the file open, so Retry can close it";
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(FileBytes(dir.File("F.DB")), "aaaacccc");

    FailOnce(console, FileOp::Rename, 1, DosError::AccessDenied);
    DosRename("F.DB", "G.DB");
    EXPECT_EQ(DosIoResult(), DosError::AccessDenied);
    EXPECT_TRUE(fs::exists(dir.File("F.DB")));
    FailOnce(console, FileOp::Erase, 1, DosError::WriteProtected);
    DosErase("F.DB");
    EXPECT_EQ(DosIoResult(), DosError::WriteProtected);
    EXPECT_TRUE(fs::exists(dir.File("F.DB")));
    FailOnce(console, FileOp::Open, 1, DosError::TooManyOpenFiles);
    DosReset(f, 4);
    EXPECT_EQ(DosIoResult(), DosError::TooManyOpenFiles);
    EXPECT_FALSE(DosIsOpen(f));
}

// A file-size limit makes the host refuse writes as a full disk does.
TEST(DosFiles, AFullDiskLeavesNoPartialRecord) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk;
    RecordFile f;
    DosAssign(f, "F.DB");
    DosRewrite(f, 4);
    DosWrite(f, "aaaa");
    DosWrite(f, "bbbb");
    ASSERT_EQ(DosIoResult(), DosError::None);
    disk.Set(10);
    DosWrite(f, "cccc");
    EXPECT_EQ(DosIoResult(), DosError::DiskWrite);
    DosSeek(f, 0);
    DosWrite(f, "AAAA");   // rewriting in place needs no room
    EXPECT_EQ(DosIoResult(), DosError::None);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(FileBytes(dir.File("F.DB")), "AAAAbbbb");
}

namespace {

// Every record of an open file as DosRead gives it, first to last (up to a failure).
std::string ReadAll(RecordFile& f) {
    std::string seen;
    char buffer[4];
    DosSeek(f, 0);
    for (std::int64_t n = DosFileSize(f); n > 0; --n) {
        DosRead(f, buffer);
        if (DosIoResult() != DosError::None) return seen;
        seen.append(buffer, 4);
    }
    return seen;
}

// The same, read from the last record to the first: reads out of order.
std::string ReadAllBackwards(RecordFile& f) {
    std::string seen;
    char buffer[4];
    for (std::int64_t n = DosFileSize(f) - 1; n >= 0; --n) {
        DosSeek(f, n);
        DosRead(f, buffer);
        if (DosIoResult() != DosError::None) return seen;
        seen.insert(0, buffer, 4);
    }
    return seen;
}

}  // namespace

// Reads come from memory: the block read ahead of reads in order, or the whole file
// once reads have gone out of order. Whatever is written, in place, at the end, past the
// end or not at all because the disk is full, every read afterwards, in order or not,
// gives what the file on disk holds.
TEST(DosRecordFile, ReadsAgreeWithTheFileAfterEveryWrite) {
    for (const bool whole : {false, true}) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk;
    WriteFileBytes(dir.File("F.DB"), "aaaabbbbcccc");
    RecordFile f;
    DosAssign(f, "F.DB");
    DosReset(f, 4);
    if (whole) {
        // Reads out of order from the opening on: the whole file comes into memory.
        for (int k = 0; k < ScatteredReadsBeforeImage; ++k) ReadAllBackwards(f);
        ASSERT_TRUE(f.imaged);
    }
    ASSERT_EQ(ReadAll(f), "aaaabbbbcccc");
    struct Step {
        const char* what;
        std::int64_t at;
        const char* record;
        rlim_t sizeLimit;
        DosError code;
    } steps[] = {
        {"in place", 1, "BBBB", RLIM_INFINITY, DosError::None},
        {"appended", 3, "dddd", RLIM_INFINITY, DosError::None},
        {"past the end, leaving a gap", 5, "ffff", RLIM_INFINITY, DosError::None},
        {"an append that does not fit", 6, "gggg", 24, DosError::DiskWrite},
        {"in place on a full disk", 0, "AAAA", 24, DosError::None},
    };
    for (const Step& s : steps) {
        disk.Set(s.sizeLimit);
        DosSeek(f, s.at);
        DosWrite(f, s.record);
        EXPECT_EQ(DosIoResult(), s.code) << s.what;
        disk.Lift();
        EXPECT_EQ(ReadAll(f), FileBytes(dir.File("F.DB"))) << s.what << (whole ? ", whole" : "");
        EXPECT_EQ(ReadAllBackwards(f), FileBytes(dir.File("F.DB"))) << s.what << (whole ? ", whole" : "");
        EXPECT_EQ(DosFileSize(f) * 4, static_cast<std::int64_t>(FileBytes(dir.File("F.DB")).size())) << s.what;
    }
    EXPECT_EQ(FileBytes(dir.File("F.DB")), std::string("AAAABBBBccccdddd") + std::string(4, '\0') + "ffff");

    // An opening reads the file anew; a file emptied by creation reads as empty.
    WriteFileBytes(dir.File("F.DB"), "xxxxyy");
    DosReset(f, 4);
    EXPECT_EQ(ReadAll(f), "xxxx");
    char buffer[4] = {'-', '-', '-', '-'};
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::DiskRead) << "a partial record";
    EXPECT_EQ(std::string(buffer, 4), "yy--") << "what there is of it arrives, as from the disk";
    DosRewrite(f, 4);
    EXPECT_EQ(ReadAll(f), "");
    DosWrite(f, "zzzz");
    EXPECT_EQ(ReadAll(f), "zzzz");
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::None);
    }
}

// A file too large to be held is read record by record from the disk.
TEST(DosRecordFile, AFileBeyondTheCopyLimitIsReadFromTheDisk) {
    HeadlessConsole console;
    TempDir dir;
    const std::int64_t records = RecordFileImageLimit / 4 + 2;
    {
        WriteFileBytes(dir.File("BIG.DB"), "");
        ASSERT_EQ(truncate(dir.File("BIG.DB").c_str(), static_cast<off_t>(records * 4)), 0);
    }
    RecordFile f;
    DosAssign(f, "BIG.DB");
    DosReset(f, 4);
    DosSeek(f, records - 1);
    DosWrite(f, "last");
    char buffer[4];
    DosSeek(f, records - 1);
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(std::string(buffer, 4), "last");
    EXPECT_FALSE(f.imaged);
    DosRead(f, buffer);
    EXPECT_EQ(DosIoResult(), DosError::DiskRead);
    DosClose(f);
    EXPECT_EQ(DosIoResult(), DosError::None);
}

// Output goes to the disk in blocks. A block the disk cannot take fails the write that
// sent it (or the close), the file keeps whole lines only, and the same line written
// again after the room is made gives the file as it should be, every line once.
TEST(DosTextFile, OutputInBlocksAndAFullDiskLosesNoLine) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk;
    enum class Fails { Never, AtALine, AtTheClose };
    struct Case {
        const char* what;
        rlim_t sizeLimit;    // while the lines are written
        Fails fails;
    };
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.'));
        expected += lines.back() + "\r\n";
    }
    const Case cases[] = {
        {"room for all", RLIM_INFINITY, Fails::Never},
        {"no room for the first block", 1000, Fails::AtALine},
        {"room for a block and a piece of the next", TextFileBlock + 5000, Fails::AtALine},
        {"room for all but the last bytes", expected.size() - 10, Fails::AtTheClose},
    };
    for (const Case& c : cases) {
        TextFile t;
        DosAssign(t, "MASTER.LST");
        DosRewrite(t);
        ASSERT_EQ(DosIoResult(), DosError::None);
        disk.Set(c.sizeLimit);
        Fails failed = Fails::Never;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DosWriteLine(t, lines[i]);
            if (DosIoResult() == DosError::None) continue;
            failed = Fails::AtALine;
            const std::string partly = FileBytes(dir.File("MASTER.LST"));
            EXPECT_TRUE(partly.empty() || partly.ends_with("\r\n")) << c.what << ": whole lines only";
            EXPECT_TRUE(expected.starts_with(partly)) << c.what;
            disk.Lift();
            DosWriteLine(t, lines[i]);   // Retry
            ASSERT_EQ(DosIoResult(), DosError::None) << c.what;
        }
        DosClose(t);
        if (DosIoResult() != DosError::None) {
            failed = Fails::AtTheClose;
            EXPECT_TRUE(DosIsOpen(t)) << c.what << ": Retry can close it";
            disk.Lift();
            DosClose(t);
            ASSERT_EQ(DosIoResult(), DosError::None) << c.what;
        }
        disk.Lift();
        EXPECT_EQ(failed, c.fails) << c.what;
        EXPECT_TRUE(FileBytes(dir.File("MASTER.LST")) == expected) << c.what;

        // Read back line by line across the blocks.
        DosResetText(t);
        std::size_t n = 0;
        std::string line;
        while (DosReadLine(t, line)) EXPECT_EQ(line, lines[n++]) << c.what;
        EXPECT_EQ(n, lines.size()) << c.what;
        DosClose(t);
        EXPECT_EQ(DosIoResult(), DosError::None);
    }
}

// Opening a file for reading while output to it is still gathered writes that first; when
// the disk cannot take it, the file stays open for output with every line, so that the
// opening can be tried again once there is room.
TEST(DosTextFile, AReopenTheDiskCannotTakeKeepsTheGatheredLines) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk(100);
    TextFile t;
    DosAssign(t, "MASTER.LST");
    DosRewrite(t);
    for (int i = 0; i < 20; ++i) DosWriteLine(t, "line " + std::to_string(i));
    EXPECT_EQ(DosIoResult(), DosError::None);
    DosResetText(t);
    EXPECT_EQ(DosIoResult(), DosError::DiskWrite);
    EXPECT_TRUE(DosIsOpen(t) && t.forOutput) << "still open for output";
    disk.Lift();
    DosResetText(t);   // Retry
    ASSERT_EQ(DosIoResult(), DosError::None);
    std::string line;
    int n = 0;
    while (DosReadLine(t, line)) EXPECT_EQ(line, "line " + std::to_string(n++));
    EXPECT_EQ(n, 20);
    DosClose(t);
    EXPECT_EQ(DosIoResult(), DosError::None);
}

// Giving up on a file the disk cannot finish closes it with the whole lines it took.
TEST(DosTextFile, AnAbandonedFileKeepsTheWholeLinesWritten) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk(100);
    TextFile t;
    DosAssign(t, "MASTER.LST");
    DosRewrite(t);
    for (int i = 0; i < 20; ++i) DosWriteLine(t, "0123456789");   // 240 bytes, gathered
    EXPECT_EQ(DosIoResult(), DosError::None);
    DosClose(t);
    EXPECT_EQ(DosIoResult(), DosError::DiskWrite);
    DosAbandon(t);
    EXPECT_FALSE(DosIsOpen(t));
    EXPECT_FALSE(DosErrorPending());
    disk.Lift();
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += "0123456789\r\n";
    EXPECT_EQ(FileBytes(dir.File("MASTER.LST")), eight);
}
