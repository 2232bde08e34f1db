#pragma once
// A part's fields as the columns of the stock list's CSV form, which the export writes,
// the import reads and the movement journal names: texts without their trailing blanks
// and in UTF-8, money with as many digits as it takes to give back its six bytes.

#include "database/part_record.h"

#include <array>
#include <string>
#include <string_view>

enum PartColumn {
    ColumnPartNumber,
    ColumnDescription,
    ColumnSupplier1,
    ColumnSupplier2,
    ColumnComment,
    ColumnLocation,
    ColumnQty,
    ColumnMinQty,
    ColumnCost,
    ColumnPrice,
    ColumnLastModified,
    ColumnDeleted,
    ColumnCount
};

extern const std::array<const char*, ColumnCount> ColumnNames;

// The column of a header name, or -1.
int FindColumn(std::string_view name);

// The shortest decimal that reads back as the same six bytes ("12.5", "0.1", "1000");
// zero is "0".
std::string MoneyCsvText(const Real48& value);

// Whether a column holds text (every column but the numbers and Deleted).
bool IsTextColumn(int column);

// A text as the export and the journal write it, so that no spreadsheet takes it for a
// formula: one that begins with "=", "+", "-", "@", a tab or a CR gets an apostrophe in
// front, and so does one that really begins with an apostrophe, so that reading back
// (WithoutFormulaEscape: one leading apostrophe dropped) gives every text exactly.
std::string FormulaSafe(std::string text);
std::string_view WithoutFormulaEscape(std::string_view text);

// A column's value of a record as the export writes it (texts FormulaSafe).
std::string ColumnText(const PartRecord& record, int column);

// Puts a column's value as read from a CSV file into a record, as the form stores what
// is typed (a text without its formula escape): texts in code page 437, upper-cased (the part number also left-aligned) and
// blank-padded to the field's width, numbers within the form's limits. `decimalComma`
// takes "12,5" as a number. Last Modified is stored as given, Deleted is only checked
// ("yes" or empty): the stamp of a row is settled by its caller. Empty numbers are 0.
// False with the fault's wording when the value cannot be stored.
bool PutColumn(PartRecord& record, int column, std::string_view value, bool decimalComma, std::string& fault);

// The part number a typed text stands for (upper-cased, left-aligned, blank-padded), as
// the form would store it; false for a text that code page 437 cannot hold.
bool NormalPartNumber(std::string_view utf8, std::string& cp437);

// UTF-8 to code page 437; false at the first character it cannot hold (or a byte that is
// not UTF-8), whose code point is put in `bad` (-1 for a broken sequence).
bool ToCp437(std::string_view utf8, std::string& out, long& bad);

// A blank record: texts blank at full width, numbers 0, no stamp.
PartRecord BlankRecord();
