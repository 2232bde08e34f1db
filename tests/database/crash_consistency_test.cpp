// The program killed outright in the middle of a save or a cleanup.
//
// A child process runs the operation as the user does it (the Edit / Add form, the
// cleanup) and ends itself with _exit just before its k-th file operation: no unwinding,
// no ExitHandler, no commit of what is still open, exactly what SIGKILL leaves behind.
// A first clean run counts the operations; then each k from 1 to that count is killed in
// turn. Every time the database must be byte for byte as before or as after the
// operation (once after, never before again), and the next start must read it whole,
// whatever a killed cleanup left in its copy "PARTFILE.TMP". And once the program has told the user the
// work is done ("Part Number SAVED", "Done !"), a kill must find it done.

#include "database/cleanup.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int CompletedExit = 0;
constexpr int FailedExit = 3;
constexpr int KilledExit = 86;
constexpr int KilledAfterSuccessShownExit = 87;

const char* const OldDate = "15-Feb-2025";

const char* OpName(FileOp op) {
    switch (op) {
        case FileOp::Open: return "Open";
        case FileOp::Create: return "Create";
        case FileOp::Seek: return "Seek";
        case FileOp::Read: return "Read";
        case FileOp::Write: return "Write";
        case FileOp::Close: return "Close";
        case FileOp::Erase: return "Erase";
        case FileOp::Rename: return "Rename";
        case FileOp::Commit: return "Commit";
        case FileOp::Lock: return "Lock";
    }
    return "?";
}

// What the child does: the step to die at (0: none), every operation it has seen (handed
// to the parent through a pipe), and the text by which the operation tells the user it
// is done.
int killAtStep = 0;
std::vector<FileOp> stepsSeen;
std::string successText;

bool SuccessShown() {
    if (AnyScreenShowed(successText)) return true;
    for (int row = 1; row <= 25; ++row)
        if (HeadlessConsole::Active->Row(row).find(successText) != std::string::npos) return true;
    return false;
}

DosError KillBeforeStep(FileOp op, const char*) {
    stepsSeen.push_back(op);
    if (static_cast<int>(stepsSeen.size()) == killAtStep) _exit(SuccessShown() ? KilledAfterSuccessShownExit : KilledExit);
    return DosError::None;
}

struct Operation {
    const char* name;
    const char* successText;
    std::vector<PartRecord> before;
    std::vector<PartRecord> after;
    std::vector<Key> keys;
    std::function<void()> run;   // over the loaded database, with the keys typed
};

// The failures recorded so far in this test (a child inherits the parent's).
int Failures() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) ++n;
    return n;
}

struct ChildEnd {
    int exitCode = -1;
    std::vector<FileOp> steps;   // only from a run that was not killed
};

// Runs the operation in a child over the database in the current directory, killed
// before its k-th file operation (k = 0: never).
ChildEnd RunInChild(const Operation& op, int k) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork";
        return {};
    }
    if (pid == 0) {
        close(channel[0]);
        int code = FailedExit;
        const int inherited = Failures();
        try {
            HeadlessConsole console;
            OpenAndLoad(console);
            if (Failures() == inherited) {
                for (const Key& key : op.keys) console.Type({key});
                stepsSeen.clear();
                killAtStep = k;
                successText = op.successText;
                RecordScreensAtKeyReads(console);
                console.fileFault = KillBeforeStep;
                const ProgramResult end = RunUntilEnd(op.run);
                console.fileFault = nullptr;
                if (end.code == -1 && console.ScriptDone() && Failures() == inherited) code = CompletedExit;
            }
        } catch (...) {
            code = FailedExit;   // the script ran out: the failure is printed already
        }
        std::string steps;
        for (FileOp s : stepsSeen) steps += static_cast<char>(s);
        [[maybe_unused]] const ssize_t n = write(channel[1], steps.data(), steps.size());
        _exit(code);
    }
    close(channel[1]);
    ChildEnd end;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) end.steps.push_back(static_cast<FileOp>(buffer[i]));
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return end;
}

// The next start over what a kill left: the index holds every record of the file, each
// found by its number, and starting changes nothing in the file.
void ExpectStartReadsItWhole(const std::string& file) {
    const std::vector<PartRecord> records = ReadDatabase(file);
    const std::string bytes = FileBytes(file);
    HeadlessConsole console;
    OpenAndLoad(console);
    ASSERT_EQ(PartCount, static_cast<std::int16_t>(records.size()));
    for (const PartRecord& r : records) {
        std::int16_t position = -1;
        EXPECT_TRUE(FindPart(r.PartNumber.Str(), position)) << r.PartNumber.Str();
    }
    EXPECT_EQ(FileBytes(file), bytes) << "the start changed the file";
}

// Kills the operation at every one of its file operations in turn.
void KillAtEveryStep(const Operation& op) {
    SCOPED_TRACE(op.name);
    const std::string before = Bytes(op.before);
    const std::string after = Bytes(op.after);
    ASSERT_NE(before, after);

    std::vector<FileOp> steps;
    {
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), op.before);
        const ChildEnd clean = RunInChild(op, 0);
        ASSERT_EQ(clean.exitCode, CompletedExit) << "the clean run";
        ASSERT_EQ(FileBytes(dir.File("PARTFILE.DB")), after) << "the clean run's result";
        EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));
        steps = clean.steps;
    }
    ASSERT_GT(steps.size(), 2u);

    bool wasAfter = false;
    int firstAfter = 0;
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        const std::string at = "killed before step " + std::to_string(k) + " of " +
                               std::to_string(steps.size()) + " (" + OpName(steps[k - 1]) + ")";
        SCOPED_TRACE(at);
        TempDir dir;
        const std::string file = dir.File("PARTFILE.DB");
        WriteDatabase(file, op.before);
        const ChildEnd killed = RunInChild(op, k);
        ASSERT_TRUE(killed.exitCode == KilledExit || killed.exitCode == KilledAfterSuccessShownExit)
            << "exit code " << killed.exitCode;
        const bool successShown = killed.exitCode == KilledAfterSuccessShownExit;

        ASSERT_TRUE(fs::exists(file)) << "the database is missing";
        const std::string left = FileBytes(file);
        EXPECT_EQ(left.size() % PartRecordSize, 0u) << "a partial record";
        const bool isBefore = left == before;
        const bool isAfter = left == after;
        EXPECT_TRUE(isBefore || isAfter) << "neither the database before nor the one after";
        EXPECT_FALSE(wasAfter && isBefore) << "the old database came back";
        EXPECT_FALSE(successShown && !isAfter) << "\"" << op.successText << "\" was shown, the work was not done";
        if (isAfter && !wasAfter) firstAfter = k;
        wasAfter = wasAfter || isAfter;
        ExpectStartReadsItWhole(file);
        EXPECT_EQ(FileBytes(file), left);
    }
    // The change reaches the file at one step, neither first nor never.
    EXPECT_GT(firstAfter, 1);
    std::cout << "[ " << op.name << ": " << steps.size() << " file operations; step " << firstAfter - 1 << " ("
              << OpName(steps[firstAfter - 2]) << ") makes it the new database ]\n";
}

std::vector<PartRecord> SomeParts() {
    return {MakePart(PartValues{.number = "WASHER", .description = "WASHER 6MM", .qty = 100, .lastModified = OldDate}),
            MakePart(PartValues{.number = "SPR-10", .description = "SPRING 10MM", .qty = 12, .minQty = 4,
                      .lastModified = OldDate, .location = "A1"}),
            MakePart(PartValues{.number = "BOLT-M6", .cost = 0.1, .price = 0.25, .qty = 3, .lastModified = OldDate}),
            MakePart(PartValues{.number = "NUT-M6", .qty = 40, .lastModified = "<D>"})};
}

void EditFromTheForm(const std::string& number) {
    std::int16_t highlight = 1;
    EditPart(number.empty() ? std::string(16, ' ') : StoredNumber(number), highlight);
}

}  // namespace

TEST(KilledOutright, SavingAChangedPart) {
    Operation op{.name = "a changed part saved", .successText = "Part Number SAVED", .before = SomeParts(), .after = SomeParts(),
                 .keys = {"-5", F3, F10}, .run = [] { EditFromTheForm("SPR-10"); }};
    op.after[1].Qty = 7;
    op.after[1].LastModified.Assign(" 1-Mar-2026");
    KillAtEveryStep(op);
}

TEST(KilledOutright, AppendingANewPart) {
    Operation op{.name = "a new part appended", .successText = "Part Number SAVED", .before = SomeParts(), .after = SomeParts(),
                 .keys = {"cap-1", Enter, "cap screw", Enter, F3, F10}, .run = [] { EditFromTheForm(""); }};
    op.after.push_back(MakePart(PartValues{.number = "CAP-1", .description = "CAP SCREW", .lastModified = " 1-Mar-2026"}));
    KillAtEveryStep(op);
}

TEST(KilledOutright, MarkingAPartDeleted) {
    Operation op{.name = "a part marked deleted", .successText = "MARKED as DELETED", .before = SomeParts(), .after = SomeParts(),
                 .keys = {F5, "y", F10}, .run = [] { EditFromTheForm("BOLT-M6"); }};
    op.after[2].LastModified.Assign("<D>");
    KillAtEveryStep(op);
}

TEST(KilledOutright, CleaningUp) {
    std::vector<PartRecord> parts = SomeParts();
    parts.insert(parts.begin() + 1, MakePart(PartValues{.number = "GONE-1", .lastModified = "<D>"}));
    parts.push_back(MakePart(PartValues{.number = "KEPT-9", .qty = 9, .lastModified = OldDate}));
    parts.push_back(MakePart(PartValues{.number = "GONE-2", .lastModified = "<D>"}));
    Operation op{.name = "a cleanup", .successText = "Done !", .before = parts, .after = Unmarked(parts), .keys = {Enter},
                 .run = [] { CleanUpDatabase(); }};
    ASSERT_EQ(op.after.size(), 4u);
    KillAtEveryStep(op);
}

// Whatever a killed cleanup left in "PARTFILE.TMP", the next cleanup makes its own copy and
// the database ends as one clean run leaves it, with no copy beside it.
TEST(KilledOutright, TheCleanupAfterAKilledOneStartsAfresh) {
    std::vector<PartRecord> parts = SomeParts();
    parts.push_back(MakePart(PartValues{.number = "GONE-2", .lastModified = "<D>"}));
    Operation op{.name = "a cleanup", .successText = "Done !", .before = parts, .after = Unmarked(parts), .keys = {Enter},
                 .run = [] { CleanUpDatabase(); }};
    TempDir counting;
    WriteDatabase(counting.File("PARTFILE.DB"), parts);
    const ChildEnd clean = RunInChild(op, 0);
    ASSERT_EQ(clean.exitCode, CompletedExit);
    for (int k = 1; k <= static_cast<int>(clean.steps.size()); ++k) {
        SCOPED_TRACE("killed before step " + std::to_string(k));
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        const int killed = RunInChild(op, k).exitCode;
        ASSERT_TRUE(killed == KilledExit || killed == KilledAfterSuccessShownExit) << "exit code " << killed;
        const bool copyLeft = fs::exists(dir.File("PARTFILE.TMP"));
        ASSERT_EQ(RunInChild(op, 0).exitCode, CompletedExit) << (copyLeft ? "with PARTFILE.TMP left" : "");
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(op.after));
        EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));
    }
}
