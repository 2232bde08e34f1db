#include "database/journal.h"

#include "database/csv.h"
#include "database/open_database.h"
#include "database/part_columns.h"
#include "platform/host/account.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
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

namespace {

// The lines of one save, each given to `line` as (action, part, field, old, new).
template <typename Line>
void ForEachSaveLine(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven, Line&& line) {
    const std::string part = ColumnText(after, ColumnPartNumber);
    const std::string_view action = importing ? "import" : before ? "change" : "add";
    const bool wasDeleted = before && MarkedDeleted(*before);
    const bool isDeleted = MarkedDeleted(after);
    for (int column = ColumnPartNumber; column <= ColumnLastModified; ++column) {
        // The stamp changes with every save; only one given to the import is news, and
        // a deleted mark is told by the Deleted line.
        if (column == ColumnLastModified && (!stampGiven || wasDeleted || isDeleted)) continue;
        const std::string now = ColumnText(after, column);
        const std::string was = before ? ColumnText(*before, column) : "";
        if (before ? now == was : Blank(now)) continue;
        line(action, part, ColumnNames[static_cast<std::size_t>(column)], was, now);
    }
    if (isDeleted && !wasDeleted)
        line(importing ? "import" : "delete", part, ColumnNames[ColumnDeleted], "", "yes");
    else if (wasDeleted && !isDeleted)
        line(action, part, ColumnNames[ColumnDeleted], "yes", "");
}

}  // namespace

void AddSaveEntries(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven,
                    std::vector<JournalEntry>& entries) {
    ForEachSaveLine(before, after, importing, stampGiven,
                    [&entries](std::string_view action, std::string_view part, std::string_view field,
                               std::string_view was, std::string_view now) {
                        entries.push_back({std::string(action), std::string(part), std::string(field),
                                           std::string(was), std::string(now)});
                    });
}

void AddPurgeEntry(const PartRecord& removed, std::vector<JournalEntry>& entries) {
    entries.push_back({"purge", ColumnText(removed, ColumnPartNumber), "", "", ""});
}

void JournalWriter::AddSave(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven) {
    ForEachSaveLine(before, after, importing, stampGiven,
                    [this](std::string_view action, std::string_view part, std::string_view field,
                           std::string_view was, std::string_view now) { Line(action, part, field, was, now); });
}

void JournalWriter::Add(const JournalEntry& e) { Line(e.action, e.part, e.field, e.oldValue, e.newValue); }

void JournalWriter::Line(std::string_view action, std::string_view part, std::string_view field,
                         std::string_view oldValue, std::string_view newValue) {
    if (!opened_) {
        opened_ = true;
        path_ = JournalFile();
        if (path_.empty()) {
            error_ = DosError::InvalidDrive;   // a drive the host does not have
            return;
        }
        // One time and one user for every line of the change.
        lead_ = CsvField(LocalTimeIso8601()) + ',' + CsvField(FormulaSafe(RealUserName())) + ',';
        // The journal byte of the database's lock area, never a lock on the journal
        // itself, so that its readers never fail: the lines of two runs never interleave
        // or tear, and each run finds the end the others left.
        HoldRange(JournalLock, false);
        locked_ = true;
        file_.Open(path_, JournalHeader, HostRealPathOf(DatabasePath));
    }
    if (error_ != DosError::None) return;
    line_ = lead_;
    AppendCsvRecord(line_, {action, part, field, oldValue, newValue});
    file_.Add(line_);
}

DosError JournalWriter::End() {
    if (opened_ && error_ == DosError::None) {
        file_.Finish();   // a failure of any block is told here
        error_ = DosIoResult();
    }
    Unlock();
    return error_;
}

void JournalWriter::Unlock() {
    if (locked_) ReleaseRange(JournalLock);
    locked_ = false;
}

JournalWriter::~JournalWriter() { Unlock(); }

DosError WriteJournal(const std::vector<JournalEntry>& entries) {
    JournalWriter journal;
    for (const JournalEntry& e : entries) journal.Add(e);
    return journal.End();
}

void WriteJournalOrTell(const std::vector<JournalEntry>& entries) {
    JournalWriter journal;
    for (const JournalEntry& e : entries) journal.Add(e);
    const DosError code = journal.End();
    if (code != DosError::None)
        ShowError(std::string("Journal NOT Written: ") + IoErrorText(code), 10);
    else if (journal.NotCommitted())
        ShowError("Journal NOT Committed !!", 10);
}
