#pragma once
// Reading a stock list back from CSV: every row checked before anything is written, new
// part numbers added, existing parts changed in the columns the file gives.

#include "database/journal.h"
#include "database/part_record.h"

#include <string>
#include <string_view>
#include <vector>

// A part the import adds or changes, for its journal lines: the record before (an index
// into the stored records, -1 for a new part) and after (an index into the plan's).
struct ImportedPart {
    int before;
    int after;
    bool stampGiven;   // the row gave a Last Modified stamp
};

struct ImportPlan {
    std::vector<std::string> faults;     // "line 4, Cost: not a number", in line order
    std::vector<PartRecord> records;     // the database afterwards, in file order
    std::vector<ImportedPart> parts;     // the parts added and changed, in row order
    int added = 0;
    int changed = 0;
};

// csv: the file as read (a UTF-8 byte-order mark, CR LF or LF, comma or semicolon, a
// decimal comma with semicolons). stored: the database's records in file order.
// today: the date stamp for rows that give none. With faults, records and entries are
// to be ignored.
ImportPlan PlanImport(std::string_view csv, const std::vector<PartRecord>& stored, const std::string& today);

// The import's journal lines, part by part in row order, written as they are made.
// stored: the records PlanImport was given.
void JournalImport(const ImportPlan& plan, const std::vector<PartRecord>& stored, JournalWriter& journal);
