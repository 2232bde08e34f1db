#include "database/database_lock.h"

#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/host/account.h"
#include "platform/host/program_end.h"
#include "platform/platform.h"
#include "screen/error_boxes.h"
#include "screen/windows.h"

#include <cstdlib>
#include <vector>

namespace {

std::string refusalAtEnd;

constexpr unsigned RetryStepMs = 50;

// "ann on shop1", for messages; what is not known is left out.
std::string RunName(const LockHolder& run) {
    std::string name = run.uid >= 0 ? AccountNameOf(static_cast<unsigned long>(run.uid)) : "another User";
    if (!run.host.empty()) name += " on " + run.host;
    return name;
}

std::string ProcessName(const LockHolder& run) {
    if (run.pid <= 0) return "another process";
    std::string text = "process " + std::to_string(run.pid);
    if (!run.host.empty()) text += " on " + run.host;
    if (run.uid >= 0) text += " (" + AccountNameOf(static_cast<unsigned long>(run.uid)) + ")";
    return text;
}

// "brantok: PATH is in use by process 1234 on shop1 (ann), process 99 on shop2 (bob)".
std::string InUseBy(const std::vector<LockHolder>& runs) {
    std::string line = "brantok: " + HostRealPathOf(DatabasePath) + " is in use by ";
    if (runs.empty()) return line + "another process";
    for (std::size_t i = 0; i < runs.size(); ++i) line += (i > 0 ? ", " : "") + ProcessName(runs[i]);
    return line;
}

// The user says there is nobody else: a file system without locks is written unlocked.
bool WritingAlone() {
    const char* value = std::getenv("BRANTOK_LOCKS");
    return value != nullptr && std::string(value) == "none";
}

void TakeOutcome(JoinOutcome outcome) {
    if (outcome == JoinOutcome::NotOurs) EnterLookOnly(LookOnlyReason::LockFileNotOurs);
    if (outcome == JoinOutcome::NoLocks && !WritingAlone()) EnterLookOnly(LookOnlyReason::NoLocks);
}

}  // namespace

void LockDatabase(const std::string& argument) {
    SettleDatabasePath(argument);
    // A name that cannot be a file is refused by the opening itself, with its box.
    const JoinOutcome outcome = JoinFile(DatabasePath);
    if (outcome != JoinOutcome::Replacing) TakeOutcome(outcome);
}

bool HoldDatabase() {
    // A file that is not a stock database is never changed: it needs no lock, and no
    // lock file is made beside it.
    if (LookOnlyWhy() == LookOnlyReason::NotStockDatabase) return FileExists(DatabasePath);
    // A name that cannot be a file joins nothing: the opening's own box says why.
    JoinOutcome outcome = JoinFile(DatabasePath);
    if (outcome == JoinOutcome::Replacing) {
        OpenWindow(20, 10, 60, 16, Blue);
        DrawFrame(20, 10, 60, 16);
        ConTextColor(Yellow);
        WriteAt("Initializing Database ....", 5, 4);
        const std::uint64_t start = Platform.NowMs();
        while (outcome == JoinOutcome::Replacing && Platform.NowMs() - start < ReplacementWaitMs) {
            ConDelay(RetryStepMs);
            outcome = JoinFile(DatabasePath);
        }
        CloseWindow();
        if (outcome == JoinOutcome::Replacing) {
            bool unnamed = false;
            refusalAtEnd = InUseBy(OtherRuns(HostPath(DatabasePath), unnamed)) + "; not opened";
            EndProgram(ExitBusy);
        }
    }
    TakeOutcome(outcome);
    return outcome != JoinOutcome::Missing;
}

const std::string& RefusalAtEnd() { return refusalAtEnd; }

bool TakePartOntoForm(std::int16_t position, int row) {
    if (position < 0 || position >= PartCount) return false;
    const std::uint16_t record = PartIndex[position].RecordNo;
    LockHolder holder;
    const std::uint64_t start = Platform.NowMs();
    // A run that looks only changes nothing: it holds no part from the others, whatever
    // its reason (its file may still be open for writing, as with a lock file not ours).
    // The holder may be saving it and clearing the form: a moment is given.
    while (!LookOnly() && !LockRecord(record, holder)) {
        if (Platform.NowMs() - start >= PartWaitMs) {
            ShowError("Part Number in USE by " + RunName(holder) + " !!", row);
            return false;
        }
        ConDelay(RetryStepMs);
    }
    // The record as the file holds it now, never as a cache of it does.
    RetryOrEndProgram([] { DosReset(DatabaseFile, PartRecordSize); });
    RetryOrEndProgram([record] { ReadRecordInto(DatabaseFile, record, CurrentPart); });
    return true;
}

void LetPartGo() { UnlockRecord(); }

bool AloneForCleanUp(int row) {
    if (TakeSoleUse()) return true;
    bool unnamed = false;
    const std::size_t others = OtherRuns(HostPath(DatabasePath), unnamed).size();
    ShowError(others == 0 ? std::string("Database in USE by another User !! NO \"CLEANUP\"")
                          : "Database in USE by " + std::to_string(others) + " other User(s) !! NO \"CLEANUP\"",
              row);
    return false;
}

void EndAloneUse() { EndSoleUse(); }

bool AloneForImport(std::string& refusal) {
    // A file this user may only read is refused by the import itself, for that reason.
    if (FileLockHeld() && !JoinedForWriting()) return true;
    if (TakeSoleUse()) return true;
    bool unnamed = false;
    refusal = InUseBy(OtherRuns(HostPath(DatabasePath), unnamed)) + "; not imported";
    return false;
}

void UnlockDatabase() { ReleaseFileLock(); }

void ResetDatabaseLockForTest() {
    refusalAtEnd.clear();
}
