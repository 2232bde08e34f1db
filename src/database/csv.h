#pragma once
// Comma-separated values as spreadsheets write and read them: fields quoted where they
// hold a separator, a quote or a line break, a doubled quote inside quotes, records
// ending in CR LF (a lone LF is read as well).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One field as written: quoted only when it has to be.
std::string CsvField(std::string_view text, char separator = ',');
// A whole record, separated and ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields, char separator = ',');
// The same record added to the end of `out`, from fields held anywhere.
void AppendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields, char separator = ',');

struct CsvRow {
    int line = 0;                      // the line of the file the record starts on (1-based)
    std::vector<std::string> fields;
};

// Splits text into records. Blank lines are skipped. A quote that is never closed, or
// text between a closing quote and the next separator, is a fault: false, with the line
// it was found on in faultLine.
bool ReadCsv(std::string_view text, char separator, std::vector<CsvRow>& rows, int& faultLine);

// The separator of a file, judged by its first line: ';' when it holds a semicolon
// outside quotes and no comma, else ','.
char GuessSeparator(std::string_view text);
