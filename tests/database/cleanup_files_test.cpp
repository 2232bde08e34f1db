// CleanUp on a shared disk: the copy is the program's own (no link followed, no file of
// another database touched), a linked database stays linked, the owner, group and mode
// are kept or the CleanUp refused, and a copy whose commit failed is made again.

#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<PartRecord> SomeParts(const std::string& prefix) {
    std::vector<PartRecord> parts;
    for (int i = 0; i < 15; ++i)
        parts.push_back(MakePart(PartValues{.number = prefix + std::to_string(i),
                                            .lastModified = i % 4 == 3 ? "<D>" : " 1-Mar-2026"}));
    return parts;
}

ProgramResult CleanUp(HeadlessConsole& console, std::initializer_list<Key> keys = {Enter}) {
    console.Type(keys);
    return RunUntilEnd([] { CleanUpDatabase(); });
}

// The first CleanUp's fault: the other program is told to go, and waited for.
int go[2];
int done[2];
bool heldOnce = false;

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

}  // namespace

// Links planted where a copy used to be made, or where this one is made, lead to a victim
// that must stay as it is; the database ends a regular file with the kept parts.
TEST(CleanUpFiles, PlantedLinksAreNeverFollowed) {
    for (const char* planted : {"PARTFILE.TMP", "temp.db"}) {
        HeadlessConsole console;
        TempDir dir;
        const std::vector<PartRecord> parts = SomeParts("P");
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        WriteFileBytes(dir.File("victim"), "the user's own file");
        fs::create_symlink("victim", dir.File(planted));
        OpenAndLoad(console);
        EXPECT_EQ(CleanUp(console).code, -1) << planted;
        EXPECT_EQ(FileBytes(dir.File("victim")), "the user's own file") << planted;
        EXPECT_TRUE(S_ISREG(Stat(dir.File("PARTFILE.DB")).st_mode)) << planted;
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(parts))) << planted;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("PARTFILE.TMP")))) << planted;
    }
}

// A symbolic link to the database stays a link to the cleaned file; a hard link keeps the
// database as it was before the CleanUp (the cleaned file is a new file).
TEST(CleanUpFiles, LinksToTheDatabase) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::vector<PartRecord> parts = SomeParts("L");
    WriteDatabase(dir.File("real/stock.db"), parts);
    fs::create_symlink("real/stock.db", dir.File("LINK.DB"));
    fs::create_hard_link(dir.File("real/stock.db"), dir.File("OTHER.DB"));
    OpenAndLoad(console, "link");
    EXPECT_EQ(CleanUp(console).code, -1);
    EXPECT_TRUE(fs::is_symlink(dir.File("LINK.DB")));
    EXPECT_EQ(fs::read_symlink(dir.File("LINK.DB")), "real/stock.db");
    EXPECT_EQ(FileBytes(dir.File("real/stock.db")), Bytes(Unmarked(parts)));
    EXPECT_EQ(FileBytes(dir.File("OTHER.DB")), Bytes(parts));
    // Beside the real file only its backup, journal and (while it is open) lock, named after it.
    EXPECT_EQ(FileNames(dir.File("real")), (std::set<std::string>{"stock.LCK", "stock.bak", "stock.db", "stock.jnl"}));
    EXPECT_EQ(PartCount, static_cast<std::int16_t>(Unmarked(parts).size()));
}

// A database reached through a link whose real file has the name one of its own files
// beside it would have (the copy's, the lock's, the backup's, the journal's): those
// files are never the database itself, so it is locked, cleaned, backed up and
// journaled, and still there with its kept parts when the lock goes.
TEST(CleanUpFiles, ARealFileNamedLikeOneOfItsOwnFiles) {
    for (const char* real : {"stock.TMP", "stock.LCK", "stock.BAK", "stock.JNL", "stock.Jnl"}) {
        SCOPED_TRACE(real);
        HeadlessConsole console;
        TempDir dir;
        const std::vector<PartRecord> parts = SomeParts("N");
        WriteDatabase(dir.File(real), parts);
        fs::create_symlink(real, dir.File("PARTFILE.DB"));
        LockDatabase("");
        OpenAndLoad(console);
        EXPECT_EQ(CleanUp(console).code, -1);
        UnlockDatabase();
        EXPECT_EQ(FileBytes(dir.File(real)), Bytes(Unmarked(parts)));
        EXPECT_TRUE(fs::is_symlink(dir.File("PARTFILE.DB")));
        int backups = 0;
        int journals = 0;
        for (const std::string& name : FileNames(dir.path())) {
            if (name == real || name == "PARTFILE.DB") continue;
            const std::string bytes = FileBytes(dir.File(name));
            backups += bytes == Bytes(parts);
            journals += bytes.starts_with("time,user,action,part,field,old,new");
        }
        EXPECT_EQ(backups, 1) << "the database as it was, beside it";
        EXPECT_EQ(journals, 1) << "the purge lines, beside it";
    }
}

// Two databases in one directory: while the first CleanUp waits in an error box the
// second runs to its end in another process; Retry then finishes the first. Each
// database holds its own kept parts.
TEST(CleanUpFiles, TwoDatabasesCleanedInOneDirectory) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> first = SomeParts("A");
    const std::vector<PartRecord> second = SomeParts("B");
    WriteDatabase(dir.File("FIRST.DB"), first);
    WriteDatabase(dir.File("SECOND.DB"), second);
    // The other program, started before this one's copy exists.
    heldOnce = false;
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t other = fork();
    if (other == 0) {
        char c = 0;
        if (read(go[0], &c, 1) != 1) _exit(2);
        HeadlessConsole second;
        OpenAndLoad(second, "second");
        second.Type({Enter});
        const int code = RunUntilEnd([] { CleanUpDatabase(); }).code == -1 ? 0 : 3;
        (void)!write(done[1], "d", 1);
        _exit(code);
    }
    OpenAndLoad(console, "first");
    console.fileFault = [](FileOp op, const char*) -> DosError {
        if (op != FileOp::Write || heldOnce) return DosError::None;
        heldOnce = true;
        char c = 0;
        (void)!write(go[1], "g", 1);
        (void)!read(done[0], &c, 1);
        return DosError::DiskWrite;   // the box the first CleanUp waits in
    };
    RecordScreensAtKeyReads(console);
    EXPECT_EQ(CleanUp(console, {"r", Enter}).code, -1);
    ScreenShowing("Disk Write Error");
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileBytes(dir.File("FIRST.DB")), Bytes(Unmarked(first)));
    EXPECT_EQ(FileBytes(dir.File("SECOND.DB")), Bytes(Unmarked(second)));
    EXPECT_EQ(FileNames(dir.path()), (std::set<std::string>{"FIRST.BAK", "FIRST.DB", "FIRST.JNL", "FIRST.LCK",
                                                            "SECOND.BAK", "SECOND.DB", "SECOND.JNL", "SECOND.LCK"}));
}

// A failed commit is never renamed over the database: Retry makes the copy again from
// its first record; Abort leaves the old database and no copy.
TEST(CleanUpFiles, AFailedCommitMakesTheCopyAgain) {
    for (const char* answer : {"r", "a"}) {
        HeadlessConsole console;
        TempDir dir;
        const std::vector<PartRecord> parts = SomeParts("C");
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        OpenAndLoad(console);
        FailOnce(console, FileOp::Commit, 1, DosError::HardwareFailure);
        RecordScreensAtKeyReads(console);
        const ProgramResult end = CleanUp(console, {answer, Enter});
        ScreenShowing("Hardware Failure");
        if (answer[0] == 'r') {
            EXPECT_EQ(end.code, -1);
            EXPECT_EQ(FileOpsSeen(FileOp::Create), 2) << "a second copy";
            EXPECT_EQ(FileOpsSeen(FileOp::Commit), 2);
            EXPECT_EQ(FileOpsSeen(FileOp::Rename), 1);
            EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(parts)));
            const ScreenShot s = ScreensAtKeyReads().back();
            EXPECT_EQ(s.Text(26, 10, 27), "Stock Records Retained : 12");
            EXPECT_EQ(s.Text(26, 11, 30), "Stock Records Removed  : 3    ") << "counted again, not on";
        } else {
            EXPECT_EQ(end.code, 0);
            EXPECT_EQ(FileOpsSeen(FileOp::Rename), 0);
            EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(parts));
        }
        EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));
    }
}

// Owner, group and mode of a shared database. Needs root to make the files of other
// users; the cleaning user is a process of its own with the ids set.
TEST(CleanUpFiles, OwnerGroupAndModeAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set the owners";
    constexpr uid_t Ann = 64101;      // the cleaning user
    constexpr uid_t Bob = 64102;      // another user of the stock
    constexpr gid_t Stock = 64100;    // the shared group
    constexpr gid_t AnnOwn = 64103;   // Ann's own group
    struct Case {
        const char* what;
        bool asRoot;
        uid_t owner;
        mode_t mode;
        bool annInStock;
        bool refused;
        uid_t ownerAfter;
        gid_t groupAfter;
    } cases[] = {
        {"a member of the group", false, Bob, 0660, true, false, Ann, Stock},
        {"root", true, Bob, 0640, false, false, Bob, Stock},
        {"not a member: the group would be lost", false, Ann, 0660, false, true, Ann, Stock},
        {"not a member, the group's rights are everyone's", false, Ann, 0666, false, false, Ann, AnnOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessConsole console;
        TempDir dir;
        const std::vector<PartRecord> parts = SomeParts("G");
        ASSERT_EQ(chown(dir.path().c_str(), Ann, Stock), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0770), 0);
        const std::string db = dir.File("PARTFILE.DB");
        WriteDatabase(db, parts);
        ASSERT_EQ(chown(db.c_str(), c.owner, Stock), 0);
        ASSERT_EQ(chmod(db.c_str(), c.mode), 0);
        const ino_t before = Stat(db).st_ino;
        const pid_t pid = fork();
        if (pid == 0) {
            if (!c.asRoot) {
                const gid_t groups[] = {AnnOwn, Stock};
                if (setgroups(c.annInStock ? 2 : 1, groups) != 0 || setgid(AnnOwn) != 0 || setuid(Ann) != 0) _exit(2);
            }
            HeadlessConsole annConsole;
            OpenAndLoad(annConsole);
            RecordScreensAtKeyReads(annConsole);
            if (CleanUp(annConsole, {Enter}).code != -1) _exit(3);
            _exit(AnyScreenShowed("Can NOT keep the Database's Group !! NO \"CLEANUP\"") ? 10 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.refused ? 10 : 0);
        const struct stat after = Stat(db);
        EXPECT_EQ(FileBytes(db), Bytes(c.refused ? parts : Unmarked(parts)));
        EXPECT_EQ(after.st_ino == before, c.refused) << "replaced only when not refused";
        EXPECT_EQ(after.st_uid, c.ownerAfter);
        EXPECT_EQ(after.st_gid, c.groupAfter);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));
    }
}
