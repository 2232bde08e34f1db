#include "database/database_lock.h"

#include "database/open_database.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/host/program_end.h"

namespace {

std::string refusalAtEnd;

std::string Refusal(const std::string& host, const LockHolder& holder) {
    std::string line = "brantok: " + host + " is in use by ";
    if (holder.pid > 0) {
        line += "process " + std::to_string(holder.pid);
        if (!holder.host.empty()) line += " on " + holder.host;
    } else {
        line += "another process";
    }
    return line + "; not opened";
}

}  // namespace

bool LockDatabase(const std::string& argument, std::string& refusal) {
    SettleDatabasePath(argument);
    const std::string host = HostPath(DatabasePath);
    // A name that cannot be a file is refused by the opening itself, with its box.
    if (host.empty()) return true;
    LockHolder holder;
    if (LockHostFile(host, holder) != LockOutcome::Busy) return true;
    refusal = Refusal(HostRealPathOf(DatabasePath), holder);
    return false;
}

void HoldDatabase() {
    const std::string host = HostPath(DatabasePath);
    if (host.empty()) return;   // no file can be there: the opening's own box says why
    LockHolder holder;
    if (HoldFileLock(host, holder) != LockOutcome::Busy) return;
    refusalAtEnd = Refusal(HostRealPathOf(DatabasePath), holder);
    EndProgram(ExitBusy);
}

const std::string& RefusalAtEnd() { return refusalAtEnd; }

void UnlockDatabase() { ReleaseFileLock(); }

void ResetDatabaseLockForTest() { refusalAtEnd.clear(); }
