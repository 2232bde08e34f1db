// brantok --import FILE.csv [DATABASE]: parts added and changed from a CSV file, every
// row checked before anything is written.

#include "database/cleanup.h"
#include "database/database_lock.h"
#include "database/export_parts.h"
#include "database/foreign_file.h"
#include "database/import_parts.h"
#include "database/journal.h"
#include "database/look_only.h"
#include "database/open_database.h"
#include "platform/console/cp437.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_replacement.h"
#include "platform/platform.h"
#include "platform/host/host_file.h"
#include "platform/host/wall_time.h"
#include "screen/error_boxes.h"
#include "screen/text.h"
#include "shell/data_commands.h"
#include "shell/option_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The new database in place of the old, as CleanUp puts its copy there: a fresh copy
// beside the real file with its group and mode, committed, the lock moved to it, renamed
// over the file. Empty when done, else what went wrong (the database is then as it was).
std::string ReplaceDatabase(const std::string& image) {
    FileReplacement copy;
    const auto failed = [&copy](const std::string& what) {
        AbandonReplacement(copy);
        return what;
    };
    const BeginResult begun = BeginReplacement(copy, HostPath(DatabasePath), CleanUpCopyExtension);
    if (begun == BeginResult::GroupNotKept) return failed("the database's group cannot be kept");
    if (begun != BeginResult::Ready) return failed(IoErrorText(DosIoResult()));
    WriteReplacement(copy, image.data(), image.size());
    if (DosErrorPending()) return failed(IoErrorText(DosIoResult()));
    CommitReplacement(copy);
    if (DosErrorPending()) return failed(IoErrorText(DosIoResult()));
    LockReplacement(copy.fd);
    InstallReplacement(copy);
    if (DosErrorPending()) return failed(IoErrorText(DosIoResult()));
    ReleaseReplacedLock();
    return {};
}

int Import(const std::string& csvFile, const std::string& argument) {
    std::string csv;
    if (const int error = ReadHostFile(csvFile, csv); error != 0) {
        TellError(csvFile + ": " + std::strerror(error));
        return 1;
    }
    // A file that is plainly not a stock database is never replaced by one, and nothing
    // is made beside it.
    SettleDatabasePath(argument);
    if (FileExists(DatabasePath) && FileLooksForeign(HostRealPathOf(DatabasePath))) {
        TellError(HostRealPathOf(DatabasePath) + ": " + LookOnlyText(LookOnlyReason::NotStockDatabase) +
                  "; not imported");
        return 1;
    }
    // The file is replaced: the import needs it to itself, and a database open in the
    // program (or in another import) is not touched.
    LockDatabase(argument);
    std::string refusal;
    if (!AloneForImport(refusal)) {
        std::fprintf(stderr, "%s\n", PrintableText(refusal).c_str());
        return ExitBusy;
    }
    const std::string file = HostRealPathOf(DatabasePath);
    if (LookOnly() && LookOnlyWhy() != LookOnlyReason::MayNotWrite && LookOnlyWhy() != LookOnlyReason::ReadOnlyDisk) {
        TellError(file + ": " + LookOnlyText(LookOnlyWhy()) + "; not imported");
        return 1;
    }
    if (HostPath(DatabasePath).empty()) {
        TellError(DatabasePath + ": " + IoErrorText(DosError::InvalidDrive));
        return 1;
    }
    std::string bytes;
    // A database that is not there yet starts empty and is created.
    const int readError = ReadHostFile(file, bytes);
    if (readError != 0 && readError != ENOENT) {
        TellError(file + ": " + std::strerror(readError));
        return 1;
    }

    Platform.GetDate = LocalDate;
    const std::string today = TodayStamp();
    const std::vector<PartRecord> stored = RecordsOfFile(bytes);
    bytes = std::string();
    const ImportPlan plan = PlanImport(csv, stored, today);
    csv = std::string();
    if (!plan.faults.empty()) {
        for (const std::string& fault : plan.faults)
            std::fprintf(stderr, "%s\n", PrintableText(csvFile + ": " + fault).c_str());
        TellError(csvFile + ": nothing imported");
        return 1;
    }

    // A file that changes nothing leaves the database as it is (its owner and its other
    // names included).
    if (plan.added == 0 && plan.changed == 0 && readError == 0) {
        std::printf("added 0, changed 0\n");
        return 0;
    }
    std::string image;
    image.reserve(plan.records.size() * PartRecordSize);
    for (const PartRecord& r : plan.records) {
        const RecordBytes one = EncodeRecord(r);
        image.append(reinterpret_cast<const char*>(one.data()), one.size());
    }
    if (const std::string problem = ReplaceDatabase(image); !problem.empty()) {
        TellError(file + ": " + problem + "; nothing imported");
        return 1;
    }
    image = std::string();
    int status = 0;
    JournalWriter journal;
    JournalImport(plan, stored, journal);
    if (const DosError code = journal.End(); code != DosError::None) {
        TellError(JournalFile() + ": " + IoErrorText(code) + "; the import stands, its journal lines are not written");
        status = 3;
    } else if (journal.NotCommitted()) {
        TellError(JournalFile() + ": Journal NOT Committed; the import stands, its journal lines are in the file "
                                  "but may not be on the disk");
        status = 4;
    }
    std::printf("added %d, changed %d\n", plan.added, plan.changed);
    return status;
}

}  // namespace

int RunImport(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        TellError("usage: " + CommandUsage("--import"));
        return 2;
    }
    const int status = Import(args[0], args.size() > 1 ? args[1] : "");
    UnlockDatabase();
    return status;
}
