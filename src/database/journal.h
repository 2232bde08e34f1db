#pragma once
// The movement journal: every change the program makes to a database, appended to a
// CSV file beside the database's real file (PARTFILE.DB gives PARTFILE.JNL), one line
// per field changed: time,user,action,part,field,old,new. It is only ever appended to.

#include "database/part_record.h"
#include "platform/files/side_files.h"

#include <string>
#include <string_view>
#include <vector>

// One line without its time and user (the write adds them).
struct JournalEntry {
    std::string action;     // add, change, delete, purge, import
    std::string part;       // the part number as the export writes it
    std::string field;      // a column name of the export, or empty for purge
    std::string oldValue;
    std::string newValue;
};

extern const char* const JournalHeader;   // the first line, with its CR LF

// The journal's host path for the database DatabasePath.
std::string JournalFile();

// The lines of one save of `after`: `before` is the record as the database held it, or
// nullptr for a new part. add or change lines for the fields that differ (the date stamp
// is not a change of its own), then the Deleted line when the mark was set or taken
// away. `importing` names every line import; `stampGiven` (an import's Last Modified
// column) writes a Last Modified line too when the stamp changed.
void AddSaveEntries(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven,
                    std::vector<JournalEntry>& entries);
void AddPurgeEntry(const PartRecord& removed, std::vector<JournalEntry>& entries);

// The journal written in blocks as its lines come, for the many lines of an import: the
// file is opened at the first line, and End commits what was written. Each line is made
// in place, with no line held beyond its block.
class JournalWriter {
public:
    // The lines of one save, as AddSaveEntries gives them.
    void AddSave(const PartRecord* before, const PartRecord& after, bool importing, bool stampGiven);
    void Add(const JournalEntry& entry);
    // None when done (or nothing to write), else the DOS error.
    DosError End();
    // After End: the lines are in the file, but its commit to disk failed (twice).
    bool NotCommitted() const { return file_.NotCommitted(); }
    JournalWriter() = default;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();

private:
    void Unlock();
    void Line(std::string_view action, std::string_view part, std::string_view field, std::string_view oldValue,
              std::string_view newValue);

    BlockAppend file_;
    std::string path_;
    std::string lead_;   // the time and user that begin every line, with their separators
    std::string line_;
    bool opened_ = false;
    bool locked_ = false;   // the journal byte held, from the opening to End
    DosError error_ = DosError::None;
};

// Appends the lines with one write and commits them. None when done (or nothing to
// write), else the DOS error.
DosError WriteJournal(const std::vector<JournalEntry>& entries);

// WriteJournal for the screens: a failure is told in an error box; the change itself
// stands.
void WriteJournalOrTell(const std::vector<JournalEntry>& entries);
