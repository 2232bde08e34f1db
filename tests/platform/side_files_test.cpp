// The journal beside a database in a shared directory: files another account put there
// and things that are not files are never written to or read as ours.

#include "platform/files/dos.h"
#include "platform/files/side_files.h"
#include "platform/host/host_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Plain numbers are enough, as the system calls used here need no entry in the account files.
constexpr uid_t Alice = 61000, Bob = 61001;
constexpr gid_t Shop = 61500, Elsewhere = 61600;

// A file made by another account: a child process that has become it creates it.
void MakeAs(uid_t uid, gid_t gid, const std::string& path, mode_t mode, const std::string& bytes) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Lets the file get exactly the mode asked for; only the child's mask changes.
        umask(0);
        // The user comes last: once root is given up, the groups could no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
        // O_EXCL makes sure that the file is new and so belongs to this account.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        // _exit skips the exit handlers and buffered output inherited from the test process. The
        // codes 2, 3 and 4 tell which step failed.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(3);
        _exit(close(fd) == 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
}

// A file that cannot be opened gives an empty string, just like an empty one.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(SideFiles, AJournalPlantedByAnotherAccountIsNeitherWrittenNorRead) {
    // Only root can become the other accounts in MakeAs.
    if (geteuid() != 0) GTEST_SKIP() << "needs a second account (run as root)";
    TempDir dir;
    // Anyone may create files here, but the sticky bit keeps accounts from removing or renaming
    // each other's.
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);   // a shared, sticky directory
    const std::string db = dir.File("ALICE.DB");
    const std::string groupDb = dir.File("SHOP.DB");
    MakeAs(Alice, Shop, db, 0600, "");
    MakeAs(Alice, Shop, groupDb, 0660, "");
    struct Case {
        const char* what;
        std::string database;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool ours;
    };
    // Bob's third file has the database's group, but the 0600 database gives that group no write
    // access. Beside the 0660 database the same group is enough.
    const Case cases[] = {
        {"open to all, before the first save", db, Bob, Elsewhere, 0666, false},
        {"as private as the database, but Bob's", db, Bob, Elsewhere, 0600, false},
        {"Bob's in a group that may not write", db, Bob, Shop, 0600, false},
        {"a clerk of the group that writes", groupDb, Bob, Shop, 0660, true},
        {"the database owner's own", db, Alice, Shop, 0600, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, since MakeAs refuses one that exists.
        const std::string journal = dir.File("J" + std::to_string(++n) + ".JNL");
        const std::string before = "h\r\nold line\r\n";
        MakeAs(c.uid, c.gid, journal, c.mode, before);
        std::string read;
        if (c.ours) {
            AppendCommitted(journal, "h\r\n", "new\r\n", c.database);
            EXPECT_EQ(DosIoResult(), DosError::None);
            // The journal already has contents, so the heading "h" is not written a second time.
            EXPECT_EQ(Contents(journal), before + "new\r\n");
            EXPECT_EQ(ReadSideFile(journal, c.database, read), 0);
            EXPECT_EQ(read, before + "new\r\n");
        } else {
            AppendCommitted(journal, "h\r\n", "new\r\n", c.database);
            EXPECT_EQ(DosIoResult(), DosError::AccessDenied);
            // A refused append must leave the other account's file byte for byte as it was.
            EXPECT_EQ(Contents(journal), before);
            EXPECT_EQ(ReadSideFile(journal, c.database, read), EACCES);
        }
    }
}

TEST(SideFiles, AFifoOrALinkInTheJournalsPlaceIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string db = dir.File("PARTFILE.DB");
    // Writing an empty string still creates the file, which is all the database has to be here.
    std::ofstream(db) << "";
    std::ofstream(dir.File("elsewhere")) << "x";
    ASSERT_EQ(mkfifo(dir.File("FIFO.JNL").c_str(), 0600), 0);
    ASSERT_EQ(symlink("elsewhere", dir.File("LINK.JNL").c_str()), 0);
    for (const char* name : {"FIFO.JNL", "LINK.JNL"}) {
        SCOPED_TRACE(name);
        // Nobody holds the FIFO's other end, so an ordinary blocking open for writing or reading
        // would hang the test instead of failing it.
        AppendCommitted(dir.File(name), "h\r\n", "new\r\n", db);
        EXPECT_EQ(DosIoResult(), DosError::AccessDenied);
        std::string read;
        EXPECT_EQ(ReadSideFile(dir.File(name), db, read), EACCES);
        // Reading without naming a database refuses the FIFO as well.
        EXPECT_EQ(ReadHostFile(dir.File("FIFO.JNL"), read), EACCES);
    }
    // Shows that the append did not go through the link to its target.
    EXPECT_EQ(Contents(dir.File("elsewhere")), "x");
}
