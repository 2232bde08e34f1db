// Look-only: the start's box with the reason, every change refused with "File is READ
// ONLY !!" and the database untouched, F10 at the box, and a database already open
// turned to reading only.

#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/host/program_end.h"
#include "shell/startup.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ScreensShowing(const std::string& text) {
    int n = 0;
    for (const ScreenShot& s : ScreensAtKeyReads()) n += s.Shows(text) ? 1 : 0;
    return n;
}

}  // namespace

// Every road to a change: F3 and F5 on the form, Y to "Save This Item ?", and CleanUp.
TEST(LookOnly, EveryChangeIsRefusedAndTheDatabaseStaysAsItWas) {
    struct Case {
        const char* what;
        DosError injected;   // the fault of the first, read/write, opening
        LookOnlyReason reason;
    } cases[] = {
        {"may not write", DosError::AccessDenied, LookOnlyReason::MayNotWrite},
        {"read-only disk", DosError::WriteProtected, LookOnlyReason::ReadOnlyDisk},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        FillDatabase(dir.File("PARTFILE.DB"), 6, 3);
        const std::string bytes = FileBytes(dir.File("PARTFILE.DB"));
        FailOnce(console, FileOp::Open, 1, c.injected);
        RecordScreensAtKeyReads(console);
        console.Type({Enter,                    // the start's box
                      Enter, "-5", F3, Enter,   // the form: an adjustment saved
                      F5, Enter,                // marked deleted
                      F10, "y", Enter,          // saved on leaving
                      F10, "n",                 // left unsaved
                      F3, Enter,                // CleanUp
                      F10});
        const ProgramResult end = RunProgram("");
        EXPECT_EQ(end.code, 0) << c.what;
        EXPECT_TRUE(console.ScriptDone()) << c.what;
        EXPECT_EQ(LookOnlyWhy(), c.reason) << c.what;
        const ScreenShot box = ScreenShowing("Database Opened to LOOK ONLY");
        EXPECT_TRUE(box.Shows(LookOnlyText(c.reason))) << c.what;
        EXPECT_EQ(ScreensShowing("Database Opened to LOOK ONLY"), 1) << c.what << ": told once";
        EXPECT_EQ(ScreensShowing("File is READ ONLY !!"), 4) << c.what;
        EXPECT_FALSE(AnyScreenShowed("Delete this Partnumber ?")) << c.what;
        EXPECT_FALSE(AnyScreenShowed("Cleaning Up Database")) << c.what;
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), bytes) << c.what;
        // Nothing written beside it: no journal, no backup, no copy.
        std::set<std::string> names = FileNames(dir.path());
        names.erase("PARTFILE.LCK");
        EXPECT_EQ(names, std::set<std::string>{"PARTFILE.DB"}) << c.what;
    }
}

TEST(LookOnly, F10AtTheStartBoxEndsTheProgram) {
    HeadlessConsole console;
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 3);
    FailOnce(console, FileOp::Open, 1, DosError::AccessDenied);
    RecordScreensAtKeyReads(console);
    console.Type({F10});
    EXPECT_EQ(RunProgram("").code, 0);
    EXPECT_TRUE(console.ScriptDone());
    EXPECT_FALSE(AnyScreenShowed(" Edit "));
    EXPECT_FALSE(ExitHandlerInstalled()) << "the exit handler ran";
}

// A run that has the database open for writing and then finds it may only look (a file
// that is not a stock database) keeps it open for reading only; the first reason stays.
TEST(LookOnly, ADatabaseAlreadyOpenIsOpenedAgainForReadingOnly) {
    HeadlessConsole console;
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 4);
    OpenAndLoad(console);
    EXPECT_FALSE(LookOnly());
    EXPECT_EQ(fcntl(DatabaseFile.fd, F_GETFL) & O_ACCMODE, O_RDWR);
    EnterLookOnly(LookOnlyReason::NotStockDatabase);
    EnterLookOnly(LookOnlyReason::NoLocks);
    EXPECT_EQ(LookOnlyWhy(), LookOnlyReason::NotStockDatabase);
    ASSERT_TRUE(DosIsOpen(DatabaseFile));
    EXPECT_EQ(fcntl(DatabaseFile.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(PartCount, 4);
}

// Permission bits stop only an unprivileged user; as root the injected faults stand in.
TEST(LookOnly, AFileTheUserMayOnlyReadOnTheHost) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    HeadlessConsole console;
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 5);
    chmod(dir.File("PARTFILE.DB").c_str(), 0444);
    console.Type({Enter});
    OpenAndLoad(console);
    EXPECT_EQ(LookOnlyWhy(), LookOnlyReason::MayNotWrite);
    EXPECT_EQ(PartCount, 5);
}
