#include "database/journal.h"

#include "database/csv.h"
#include "database/open_database.h"
#include "database/part_columns.h"
#include "platform/host/account.h"
#include "platform/files/dos.h"
#include "platform/files/side_files.h"
#include "platform/host/wall_time.h"
#include "screen/error_boxes.h"

const char* const JournalHeader = "time,user,action,part,field,old,new\r\n";

std::string JournalFile() {
    const std::string real = HostRealPathOf(DatabasePath);
    return real.empty() ? real : BesideFile(real, "JNL");
}

namespace {

bool Blank(const std::string& value) { return value.empty() || value == "0"; }

}  // namespace

void AddSaveEntries(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven,
                    std::vector<JournalEntry>& entries) {
    const std::string part = ColumnText(after, ColumnPartNumber);
    const std::string action = importing ? "import" : before ? "change" : "add";
    const bool wasDeleted = before && MarkedDeleted(*before);
    const bool isDeleted = MarkedDeleted(after);
    for (int column = ColumnPartNumber; column <= ColumnLastModified; ++column) {
        // The stamp changes with every save; only one given to the import is news, and
        // a deleted mark is told by the Deleted line.
        if (column == ColumnLastModified && (!stampGiven || wasDeleted || isDeleted)) continue;
        const std::string now = ColumnText(after, column);
        const std::string was = before ? ColumnText(*before, column) : "";
        if (before ? now == was : Blank(now)) continue;
        entries.push_back({action, part, ColumnNames[static_cast<std::size_t>(column)], was, now});
    }
    if (isDeleted && !wasDeleted)
        entries.push_back({importing ? "import" : "delete", part, ColumnNames[ColumnDeleted], "", "yes"});
    else if (wasDeleted && !isDeleted)
        entries.push_back({action, part, ColumnNames[ColumnDeleted], "yes", ""});
}

void AddPurgeEntry(const PartRecord& removed, std::vector<JournalEntry>& entries) {
    entries.push_back({"purge", ColumnText(removed, ColumnPartNumber), "", "", ""});
}

DosError WriteJournal(const std::vector<JournalEntry>& entries) {
    if (entries.empty()) return DosError::None;
    const std::string file = JournalFile();
    if (file.empty()) return DosError::InvalidDrive;   // a drive the host does not have
    const std::string time = LocalTimeIso8601();
    const std::string user = RealUserName();
    std::string bytes;
    for (const JournalEntry& e : entries)
        bytes += CsvRecord({time, user, e.action, e.part, e.field, e.oldValue, e.newValue});
    AppendCommitted(file, JournalHeader, bytes, HostRealPathOf(DatabasePath));
    return DosIoResult();
}

void WriteJournalOrTell(const std::vector<JournalEntry>& entries) {
    const DosError code = WriteJournal(entries);
    if (code != DosError::None) ShowError(std::string("Journal NOT Written: ") + IoErrorText(code), 10);
}
