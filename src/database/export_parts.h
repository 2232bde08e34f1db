#pragma once
// The stock list as CSV: a header line naming the columns, then one line per part in
// part-number order.

#include "database/part_record.h"

#include <string>
#include <vector>

// Every record of a database file, in the file's order (a part record cut short at the
// end of the file is not one).
std::vector<PartRecord> RecordsOfFile(const std::string& bytes);

std::string ExportCsv(const std::vector<PartRecord>& records);
