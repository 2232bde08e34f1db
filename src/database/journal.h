#pragma once
// The movement journal: every change the program makes to a database, appended to a
// CSV file beside the database's real file (PARTFILE.DB gives PARTFILE.JNL), one line
// per field changed: time,user,action,part,field,old,new. It is only ever appended to.

#include "database/part_record.h"

#include <string>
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

// Appends the lines with one write and commits them. None when done (or nothing to
// write), else the DOS error.
DosError WriteJournal(const std::vector<JournalEntry>& entries);

// WriteJournal for the screens: a failure is told in an error box; the change itself
// stands.
void WriteJournalOrTell(const std::vector<JournalEntry>& entries);
