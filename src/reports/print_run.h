#pragma once
// Report runs: a print file written in the database's directory, then copied to the
// printer.

#include "database/part_index.h"

#include <string>

// Writes the parts of table[0..count-1] to the print file fileName, shows the summary
// and prints it; withTotals adds the totals page.
void PrintList(const IndexEntry* table, int count, bool withTotals, const std::string& fileName);
// The Totals Summary window: the file written, the figures shown, printed on F4.
void PrintTotalsSummary(const IndexEntry* table, int count, const std::string& fileName);
