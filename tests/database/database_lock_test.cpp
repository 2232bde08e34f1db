// Several runs on one database: they open it together by every name, each named in the
// companion's slot table, on every road in before a record is read; a replacement that
// does not end refuses a start; a part on one run's form is refused to another with the
// holder named; CleanUp waits until the run is alone; a companion not ours, and a file
// system without locks, make the run look only.

#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/change_counter.h"
#include "platform/files/file_lock.h"
#include "platform/host/program_end.h"
#include "platform/host/account.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A second process that comes to hold a database by one road (`road` returns false when
// the road did not get there) and stays there until it is killed.
struct Holder {
    pid_t pid = -1;

    explicit Holder(const std::function<bool(HeadlessConsole&)>& road) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            HeadlessConsole console;
            if (!road(console)) _exit(2);
            (void)!write(ready[1], "y", 1);
            for (;;) pause();
        }
        close(ready[1]);
        char c = 0;
        if (read(ready[0], &c, 1) != 1) ADD_FAILURE() << "the holder did not get there";
        close(ready[0]);
    }
    // The database opened as the program opens it, then `then` (true to go on).
    explicit Holder(const std::string& argument, const std::function<bool()>& then = [] { return true; })
        : Holder([argument, then](HeadlessConsole& console) {
              LockDatabase(argument);
              OpenAndLoad(console, argument);
              return then();
          }) {}
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { Kill(); }
};

// The program's start as main runs it, up to the database opened and not one record read.
bool StartUntilOpened(const std::string& argument) {
    LockDatabase(argument);
    return RunUntilEnd([&] {
               InitScreen();
               ReservePartIndex();
               ConTextMode();
               if (!OpenDatabase(argument)) EndProgram(0);
           }).code == -1;
}

// The start as the program makes it, up to its first screen's load (of the database in
// the current directory).
bool StartUntilFirstScreenLoaded() {
    return RunUntilEnd([] {
               InitScreen();
               ReservePartIndex();
               ConTextMode();
               if (!OpenDatabase("")) EndProgram(0);
               LoadIndex(true, IndexLoad::FirstScreen);
           }).code == -1;
}

// Whether a form elsewhere would find the record's lock byte taken: tried from an open
// file description of its own.
bool RecordLockedElsewhere(const std::string& path, long record) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = RecordLockBase + record;
    lock.l_len = 1;
    const bool taken = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return taken;
}

std::vector<long> OtherPids(const std::string& hostPath) {
    bool unnamed = false;
    std::vector<long> pids;
    for (const LockHolder& run : OtherRuns(hostPath, unnamed)) pids.push_back(run.pid);
    return pids;
}

}  // namespace

TEST(DatabaseLock, RunsOpenOneDatabaseTogetherByEveryName) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("data"));
    WriteDatabase(dir.File("data/stock.db"), {MakePart("A"), MakePart("B")});
    fs::create_symlink("data/stock.db", dir.File("LINK.DB"));
    fs::create_symlink("data", dir.File("folder"));
    fs::create_hard_link(dir.File("data/stock.db"), dir.File("data/HARD.DB"));
    Holder holder("data/stock");
    for (const char* name : {"data/stock", "DATA\\STOCK.DB", "folder/../data/stock", "link", "folder/stock"}) {
        SCOPED_TRACE(name);
        LockDatabase(name);
        EXPECT_TRUE(FileLockHeld());
        EXPECT_TRUE(JoinedForWriting());
        EXPECT_EQ(OtherPids(HostPath(DatabasePath)), std::vector<long>{holder.pid});
        UnlockDatabase();
    }
    // A hard link in another name has a companion of its own: the holder is in the file,
    // not named there.
    bool unnamed = false;
    EXPECT_TRUE(OtherRuns(dir.File("data/HARD.DB"), unnamed).empty());
    EXPECT_TRUE(unnamed);
    holder.Kill();
    // The killed holder's slot is stale; the companion stays, naming nobody.
    EXPECT_TRUE(fs::exists(dir.File("data/stock.LCK")));
    EXPECT_TRUE(OtherRuns(dir.File("data/stock.db"), unnamed).empty());
    EXPECT_FALSE(unnamed);
}

// The companion: a slot per run with its pid, host, user id and start, cleared at the end;
// a stale slot is taken again; the file stays, with no locked slot.
TEST(DatabaseLock, TheCompanionIsASlotTableThatStays) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A")});
    // A slot left by a killed run: bytes in place, nobody holding them.
    std::string stale = "BRANTOK LOCKS 1\n" + std::string("\x07\0\0\0\0\0\0\0", 8);
    stale.resize(CompanionHeaderBytes - 1, ' ');
    stale += '\n';
    std::string slot = "99999      deadhost";
    slot.resize(SlotBytes - 1, ' ');
    WriteFileBytes(dir.File("PARTFILE.LCK"), stale + slot + "\n");
    LockDatabase("");
    OpenAndLoad(console);
    const std::string bytes = FileBytes(dir.File("PARTFILE.LCK"));
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(CompanionHeaderBytes + SlotBytes));
    std::uint64_t counter = 0;
    const std::string own = bytes.substr(CompanionHeaderBytes);
    EXPECT_EQ(own.rfind(std::to_string(getpid()) + " ", 0), 0u) << own;
    EXPECT_NE(own.find(" " + std::to_string(getuid()) + " "), std::string::npos) << own;
    EXPECT_EQ(own.find("deadhost"), std::string::npos);
    ASSERT_TRUE(ReadChangeCounter(counter, true));
    EXPECT_EQ(counter, 7u) << "the counter kept";
    ASSERT_TRUE(AdvanceChangeCounter(counter));
    EXPECT_EQ(counter, 8u);
    CloseDatabaseFile();
    EXPECT_FALSE(FileLockHeld());
    const std::string after = FileBytes(dir.File("PARTFILE.LCK"));
    ASSERT_EQ(after.size(), bytes.size()) << "the companion stays";
    EXPECT_EQ(after.substr(CompanionHeaderBytes), std::string(SlotBytes - 1, ' ') + "\n");
}

// Every road by which a run comes to hold the database has it in the file, named in its
// slot, before the first record is read. Each holder stops right after the opening.
TEST(DatabaseLock, EveryRoadInJoinsBeforeARecordIsRead) {
    struct Road {
        const char* what;
        bool existing;          // a database is there (else it is created)
        bool directoryLater;    // its directory comes only while the box waits
    } roads[] = {
        {"first opening", true, false},
        {"opening after Retry", true, true},
        {"creation", false, false},
        {"creation after Retry", false, true},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        HeadlessConsole console;
        TempDir dir;
        const auto makeDirectory = [&] {
            fs::create_directory(dir.File("sub"));
            if (r.existing) WriteDatabase(dir.File("sub/X.DB"), {MakePart("P003")});
        };
        if (!r.directoryLater) makeDirectory();
        Holder holder([&](HeadlessConsole& own) {
            if (r.directoryLater) own.Type({Key::Action(makeDirectory), "r"});
            return StartUntilOpened("sub/x") && own.ScriptDone();
        });
        ASSERT_GT(holder.pid, 0);
        EXPECT_EQ(OtherPids(dir.File("sub/X.DB")), std::vector<long>{holder.pid});
        EXPECT_EQ(ReadDatabase(dir.File("sub/X.DB")).size(), r.existing ? 1u : 0u);
    }
}

// The opening opens the database once: the record file is a descriptor of the open file
// description the locks are on, so closing it (as every save does) lets no lock go.
TEST(DatabaseLock, TheRecordFileIsTheLockedFileOpenedOnce) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A"), MakePart("B")});
    ASSERT_TRUE(StartUntilFirstScreenLoaded());
    EXPECT_EQ(PartCount, 2);
    const OpenedFile joined = JoinedFile();
    ASSERT_GE(joined.fd, 0);
    ASSERT_NE(DatabaseFile.fd, joined.fd);
    // The file offset belongs to the description: moved on one, moved on the other.
    ASSERT_EQ(lseek(joined.fd, 17, SEEK_SET), 17);
    EXPECT_EQ(lseek(DatabaseFile.fd, 0, SEEK_CUR), 17);
    const auto inUseTakenElsewhere = [&] {
        const int fd = open(dir.File("PARTFILE.DB").c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = InUseLock;
        lock.l_len = 1;
        const bool taken = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        close(fd);
        return taken;
    };
    EXPECT_TRUE(inUseTakenElsewhere());
    DosClose(DatabaseFile);
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_TRUE(inUseTakenElsewhere()) << "the record file's close kept the lock";
    DosReset(DatabaseFile, PartRecordSize);
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_TRUE(inUseTakenElsewhere());
    CloseDatabaseFile();
    EXPECT_FALSE(inUseTakenElsewhere()) << "the end lets it go";
}

namespace {

// Another run's CleanUp or import renames a new file over the name just before this run's
// in-use lock is taken (the injected fault of the lock's first try does it, then lets the
// lock go on).
std::string replacedPath;
DosError ReplaceBeforeTheFirstLock(FileOp op, const char*) {
    if (op != FileOp::Lock || replacedPath.empty()) return DosError::None;
    WriteDatabase(replacedPath + ".new", {MakePart("A"), MakePart("B"), MakePart("C")});
    fs::rename(replacedPath + ".new", replacedPath);
    replacedPath.clear();
    return DosError::None;
}

}  // namespace

// The file the start reads and writes is the one under the name once the lock is held,
// also when the name was given another file between the opening and the lock: on a file
// that was there and on one this run had just made.
TEST(DatabaseLock, AFileReplacedBeforeTheLockIsTheOneLoaded) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "file made by this run");
        HeadlessConsole console;
        TempDir dir;
        if (existing) WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("OLD")});
        replacedPath = dir.File("PARTFILE.DB");
        console.fileFault = ReplaceBeforeTheFirstLock;
        ASSERT_TRUE(StartUntilFirstScreenLoaded());
        EXPECT_TRUE(replacedPath.empty()) << "the replacement came";
        EXPECT_EQ(PartCount, 3);
        struct stat named {}, open {};
        ASSERT_EQ(stat(dir.File("PARTFILE.DB").c_str(), &named), 0);
        ASSERT_EQ(fstat(DatabaseFile.fd, &open), 0);
        EXPECT_EQ(open.st_ino, named.st_ino) << "the record file is the file under the name";
        CloseDatabaseFile();
    }
}

// A CleanUp or import that has the file to itself for longer than a start waits: the start
// is refused with the line naming it, before any record is read.
TEST(DatabaseLock, AReplacementThatDoesNotEndRefusesAStart) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A")});
    Holder replacing("", [] { return TakeSoleUse(); });
    LockDatabase("");
    EXPECT_FALSE(FileLockHeld());
    RecordScreensAtKeyReads(console);
    const ProgramResult end = RunProgram("");
    EXPECT_EQ(end.code, ExitBusy);
    EXPECT_NE(RefusalAtEnd().find("is in use by process " + std::to_string(replacing.pid)), std::string::npos)
        << RefusalAtEnd();
    EXPECT_NE(RefusalAtEnd().find("; not opened"), std::string::npos);
    EXPECT_TRUE(AnyScreenShowed("Initializing Database"));
    EXPECT_EQ(PartCount, 0) << "no record read";
    EXPECT_FALSE(FileLockHeld());
}

// A part on one run's form: another run's form does not take it, and names the holder;
// other parts go on; the holder's end frees it at once.
TEST(DatabaseLock, APartOnOneFormIsRefusedToAnother) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A"), MakePart(PartValues{.number = "B", .qty = 4})});
    Holder holder("", [] { return TakePartOntoForm(0, 15); });
    LockDatabase("");
    OpenAndLoad(console);
    RecordScreensAtKeyReads(console);
    console.Type({Enter});
    EXPECT_FALSE(TakePartOntoForm(0, 15));
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const ScreenShot box = ScreenShowing("Part Number in USE by ");
    EXPECT_TRUE(box.Shows("Part Number in USE by " + RealUserName() + " on " + host + " !!"));
    // B is free; its record is read from the file, as the file holds it now.
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A"), MakePart(PartValues{.number = "B", .qty = 9})});
    ASSERT_TRUE(TakePartOntoForm(1, 15));
    EXPECT_EQ(CurrentPart.Qty, 9);
    holder.Kill();
    EXPECT_TRUE(TakePartOntoForm(0, 15));
    LetPartGo();
}

TEST(DatabaseLock, CleanUpWaitsUntilTheRunIsAlone) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A"), MakePart(PartValues{.number = "B", .lastModified = "<D>"})});
    const std::string bytes = FileBytes(dir.File("PARTFILE.DB"));
    auto other = std::make_unique<Holder>("");
    LockDatabase("");
    OpenAndLoad(console);
    RecordScreensAtKeyReads(console);
    console.Type({Enter});
    EXPECT_EQ(RunUntilEnd([] { CleanUpDatabase(); }).code, -1);
    EXPECT_TRUE(AnyScreenShowed("Database in USE by 1 other User(s) !! NO \"CLEANUP\""));
    EXPECT_FALSE(AnyScreenShowed("Cleaning Up Database"));
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), bytes);
    other.reset();
    console.Type({Enter});
    EXPECT_EQ(RunUntilEnd([] { CleanUpDatabase(); }).code, -1);
    EXPECT_EQ(ReadDatabase(dir.File("PARTFILE.DB")).size(), 1u);
    // Still in, on the new file, shared again.
    EXPECT_TRUE(FileLockHeld());
    Holder after("");
    EXPECT_EQ(OtherPids(dir.File("PARTFILE.DB")), std::vector<long>{after.pid});
}

// A companion this program would not have made, and a file system that takes no locks:
// the run looks only, its form taking no part lock (or, with BRANTOK_LOCKS=none, writes
// all the same).
TEST(DatabaseLock, ACompanionNotOursOrNoLocksMakesTheRunLookOnly) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> plant;
        bool noLocks;
        const char* setting;
        LookOnlyReason reason;
    } cases[] = {
        {"a symbolic link", [](const TempDir& d) { fs::create_symlink("elsewhere", d.File("PARTFILE.LCK")); }, false,
         nullptr, LookOnlyReason::LockFileNotOurs},
        {"a hard link", [](const TempDir& d) {
             WriteFileBytes(d.File("other"), "");
             fs::create_hard_link(d.File("other"), d.File("PARTFILE.LCK"));
         }, false, nullptr, LookOnlyReason::LockFileNotOurs},
        {"foreign bytes", [](const TempDir& d) { WriteFileBytes(d.File("PARTFILE.LCK"), "#!/bin/sh\nrm -rf /\n"); },
         false, nullptr, LookOnlyReason::LockFileNotOurs},
        {"an earlier version's", [](const TempDir& d) { WriteFileBytes(d.File("PARTFILE.LCK"), "1234 shop1\n"); },
         false, nullptr, LookOnlyReason::None},
        {"no locks", [](const TempDir&) {}, true, nullptr, LookOnlyReason::NoLocks},
        {"no locks, alone", [](const TempDir&) {}, true, "none", LookOnlyReason::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessConsole console;
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("A")});
        c.plant(dir);
        if (c.setting) setenv("BRANTOK_LOCKS", c.setting, 1);
        if (c.noLocks) FailOnce(console, FileOp::Lock, 1, DosError::GeneralFailure);
        LockDatabase("");
        unsetenv("BRANTOK_LOCKS");
        console.Type({Enter});
        OpenAndLoad(console);
        EXPECT_EQ(LookOnlyWhy(), c.reason);
        EXPECT_EQ(PartCount, 1);
        // Looking only (or with no locks at all), the form shows the part and takes no
        // part lock: another run's form may take it meanwhile.
        ASSERT_TRUE(TakePartOntoForm(0, 15));
        EXPECT_EQ(RecordLockedElsewhere(dir.File("PARTFILE.DB"), PartIndex[0].RecordNo),
                  c.reason == LookOnlyReason::None);
        LetPartGo();
        if (c.reason == LookOnlyReason::None && !c.noLocks) {
            EXPECT_EQ(FileBytes(dir.File("PARTFILE.LCK")).rfind("BRANTOK LOCKS 1\n", 0), 0u) << "made ours";
        }
    }
}
