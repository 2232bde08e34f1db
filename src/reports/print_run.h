#pragma once
// Report runs: a print file written in the database's directory, then copied line by
// line to the printer.

#include "database/part_index.h"
#include "platform/files/dos.h"

#include <cstdint>
#include <string>

// Writes the parts of table[0..count-1] to the print file fileName, shows the summary
// and prints it; withTotals adds the totals page.
void PrintList(const IndexEntry* table, int count, bool withTotals, const std::string& fileName);
// The Totals Summary window: the file written, the figures shown, printed on F4.
void PrintTotalsSummary(const IndexEntry* table, int count, const std::string& fileName);

// The print window over columns 21-60, rows 7-21, its text area the output window.
void OpenPrintWindow(const std::string& fileName);

// Copies the print file to the printer a line at a time, checking the printer before
// and after every line; A stops it after the line being sent. Shows its progress on
// row 14 of the print window. The file is left open for reading.
void SendToPrinter(TextFile& printFile);

// The room a print file of this many records may take, in bytes.
std::int32_t EstimatedPrintFileSize(std::int32_t records);

// Where a report's print file goes: the database's directory.
std::string PrintFilePath(const std::string& fileName);
