// One writer per database: a second process on the same file, reached by any name, is
// refused with a line that names the file and, where it can be known, the holder; the
// lock survives the holder's CleanUp, and a killed holder leaves nothing that refuses.

#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/open_database.h"
#include "platform/files/file_lock.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A process that holds the database named by `argument` (opened as the program opens
// it; cleaned up first when `cleanUp`) until it is killed.
struct Holder {
    pid_t pid = -1;

    Holder(const std::string& argument, bool cleanUp) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            std::string refusal;
            HeadlessConsole console;
            if (!LockDatabase(argument, refusal)) _exit(2);
            OpenAndLoad(console, argument);
            if (cleanUp) {
                console.Type({Enter});
                if (RunUntilEnd([] { CleanUpDatabase(); }).code != -1) _exit(3);
            }
            (void)!write(ready[1], "y", 1);
            for (;;) pause();
        }
        close(ready[1]);
        char c = 0;
        if (read(ready[0], &c, 1) != 1) ADD_FAILURE() << "the holder did not start";
        close(ready[0]);
    }
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { Kill(); }
};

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
