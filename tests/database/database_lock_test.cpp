// One writer per database: a second process on the same file, reached by any name, is
// refused with a line that names the file and, where it can be known, the holder; the
// lock survives the holder's CleanUp, and a killed holder leaves nothing that refuses.

#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/console/console.h"
#include "screen/windows.h"
#include "platform/files/file_lock.h"
#include "platform/host/program_end.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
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
    // The database opened as the program opens it (cleaned up first when `cleanUp`).
    Holder(const std::string& argument, bool cleanUp)
        : Holder([argument, cleanUp](HeadlessConsole& console) {
              std::string refusal;
              if (!LockDatabase(argument, refusal)) return false;
              OpenAndLoad(console, argument);
              if (!cleanUp) return true;
              console.Type({Enter});
              return RunUntilEnd([] { CleanUpDatabase(); }).code == -1;
          }) {}
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { Kill(); }
};

// The program's start as main runs it, up to the database opened and not one record read:
// the lock taken before the terminal, then the opening (with its boxes and their Retry).
bool StartUntilOpened(const std::string& argument) {
    std::string refusal;
    if (!LockDatabase(argument, refusal)) return false;
    return RunUntilEnd([&] {
               InitScreen();
               ReservePartIndex();
               ConTextMode();
               if (!OpenDatabase(argument)) EndProgram(0);
           }).code == -1;
}

// A second program starting on the database is refused, naming the holder.
void ExpectRefused(const std::string& argument, pid_t holder) {
    std::string refusal;
    EXPECT_FALSE(LockDatabase(argument, refusal)) << argument;
    EXPECT_NE(refusal.find("is in use by process " + std::to_string(holder)), std::string::npos) << refusal;
    UnlockDatabase();
}

}  // namespace

TEST(DatabaseLock, ASecondProcessIsRefusedByEveryName) {
    for (const bool holderCleanedUp : {false, true}) {
        SCOPED_TRACE(holderCleanedUp ? "after the holder's CleanUp" : "as opened");
        HeadlessConsole console;
        TempDir dir;
        fs::create_directory(dir.File("data"));
        WriteDatabase(dir.File("data/stock.db"), {MakePart("A"), MakePart(PartValues{.number = "B", .lastModified = "<D>"})});
        fs::create_symlink("data/stock.db", dir.File("LINK.DB"));
        fs::create_symlink("data", dir.File("folder"));
        fs::create_hard_link(dir.File("data/stock.db"), dir.File("HARD.DB"));
        Holder holder("data/stock", holderCleanedUp);
        if (holderCleanedUp) {
            ASSERT_EQ(ReadDatabase(dir.File("data/stock.db")).size(), 1u);
            ASSERT_TRUE(fs::is_symlink(dir.File("LINK.DB")));
        }
        // A name made now reaches the file the holder has (after a CleanUp, the new one).
        fs::create_hard_link(dir.File("data/stock.db"), dir.File("NEWHARD.DB"));
        const std::string byPid = "is in use by process " + std::to_string(holder.pid);
        struct Case {
            const char* argument;
            std::string refusal;
        } cases[] = {
            {"data/stock", byPid},
            {"DATA\\STOCK.DB", byPid},             // another case of the name
            {"folder/../data/stock", byPid},       // another path
            {"link", byPid},                       // a symbolic link
            {"folder/stock", byPid},               // through a linked directory
            // A hard link after a CleanUp is a file of its own (the old database).
            {"hard", holderCleanedUp ? "" : "is in use by another process"},
            {"newhard", "is in use by another process"},
        };
        for (const Case& c : cases) {
            std::string refusal;
            const bool opened = LockDatabase(c.argument, refusal);
            if (c.refusal.empty()) {
                EXPECT_TRUE(opened) << c.argument;
                UnlockDatabase();
                continue;
            }
            EXPECT_FALSE(opened) << c.argument;
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.argument << ": " << refusal;
            EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line";
            EXPECT_EQ(refusal.rfind("brantok: /", 0), 0u) << refusal;
            EXPECT_FALSE(FileLockHeld());
        }
        holder.Kill();
        // The killed holder's companion is left behind; it refuses nobody.
        EXPECT_TRUE(fs::exists(dir.File("data/stock.LCK")));
        std::string refusal;
        EXPECT_TRUE(LockDatabase("link", refusal)) << refusal;
        EXPECT_TRUE(FileLockHeld());
        UnlockDatabase();
        EXPECT_FALSE(fs::exists(dir.File("data/stock.LCK"))) << "the companion goes with the lock";
    }
}

// A database that does not exist yet is locked as soon as the opening has made it.
TEST(DatabaseLock, ACreatedDatabaseIsLockedToo) {
    HeadlessConsole console;
    TempDir dir;
    std::string refusal;
    ASSERT_TRUE(LockDatabase("", refusal));
    EXPECT_FALSE(FileLockHeld());
    OpenAndLoad(console);
    EXPECT_TRUE(FileLockHeld());
    ASSERT_TRUE(fs::exists(dir.File("PARTFILE.LCK")));
    EXPECT_NE(FileBytes(dir.File("PARTFILE.LCK")).find(std::to_string(getpid()) + " "), std::string::npos);
    // The exit lets it go.
    CloseDatabaseFile();
    EXPECT_FALSE(FileLockHeld());
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.LCK")));
}

// Every road by which a run comes to hold the database holds the lock before the first
// record is read: the first opening, the opening after Retry in the "Path NOT Found" box
// (the directory with its database made meanwhile), a creation, and a creation after
// Retry. Each holder stops right after the opening.
TEST(DatabaseLock, EveryRoadInHoldsTheLockBeforeARecordIsRead) {
    struct Road {
        const char* what;
        const char* argument;
        bool existing;          // a database is there (else it is created)
        bool directoryLater;    // its directory comes only while the box waits
    } roads[] = {
        {"first opening", "sub/x", true, false},
        {"opening after Retry", "sub/x", true, true},
        {"creation", "sub/x", false, false},
        {"creation after Retry", "sub/x", false, true},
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
            return StartUntilOpened(r.argument) && own.ScriptDone();
        });
        ASSERT_GT(holder.pid, 0);
        ExpectRefused(r.argument, holder.pid);
        ExpectRefused("SUB/X.DB", holder.pid);
        EXPECT_EQ(ReadDatabase(dir.File("sub/X.DB")).size(), r.existing ? 1u : 0u);
    }
}

// Another run that comes to hold the database while this one waits in its "Path NOT
// Found" box: Retry ends this run with ExitBusy and the refusal line, before any record
// is read, and the other run's database is left as it is.
TEST(DatabaseLock, RetryOnADatabaseAnotherRunTookMeanwhileEndsTheRun) {
    HeadlessConsole console;
    TempDir dir;
    std::unique_ptr<Holder> other;
    console.Type({Key::Action([&] {
                      fs::create_directory(dir.File("sub"));
                      WriteDatabase(dir.File("sub/X.DB"), {MakePart("P003")});
                      other = std::make_unique<Holder>(
                          [](HeadlessConsole&) { return StartUntilOpened("sub/x"); });
                  }),
                  "r"});
    std::string refusal;
    ASSERT_TRUE(LockDatabase("sub/x", refusal));
    const ProgramResult end = RunProgram("sub/x");
    ASSERT_TRUE(other);
    EXPECT_EQ(end.code, ExitBusy);
    EXPECT_FALSE(end.runtimeError);
    EXPECT_TRUE(console.ScriptDone());
    EXPECT_NE(RefusalAtEnd().find("is in use by process " + std::to_string(other->pid)), std::string::npos)
        << RefusalAtEnd();
    EXPECT_EQ(PartCount, 0) << "no record read";
    EXPECT_FALSE(FileLockHeld());
    EXPECT_TRUE(fs::exists(dir.File("sub/X.LCK"))) << "the other run's companion stays";
}
