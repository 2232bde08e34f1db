#pragma once
// Reading a stock list back from CSV: every row checked before anything is written, new
// part numbers added, existing parts changed in the columns the file gives.

#include "database/journal.h"
#include "database/part_record.h"

#include <string>
#include <string_view>
#include <vector>

struct ImportPlan {
    std::vector<std::string> faults;     // "line 4, Cost: not a number", in line order
    std::vector<PartRecord> records;     // the database afterwards, in file order
    std::vector<JournalEntry> entries;   // the import's journal lines
    int added = 0;
    int changed = 0;
};

// csv: the file as read (a UTF-8 byte-order mark, CR LF or LF, comma or semicolon, a
// decimal comma with semicolons). stored: the database's records in file order.
// today: the date stamp for rows that give none. With faults, records and entries are
// to be ignored.
ImportPlan PlanImport(std::string_view csv, const std::vector<PartRecord>& stored, const std::string& today);
