#pragma once
// The numeric fields of the form: reading what was typed leniently, the range checks
// with their messages, and the quantity adjustment.

#include "database/part_record.h"
#include "screen/keys.h"

#include <cstdint>
#include <string_view>

// A whole number as typed: leading blanks skipped; a text that is not a whole number
// (letters, a decimal point, nothing at all) reads as 0.
long long ReadWholeNumber(std::string_view text);
// A decimal number as typed: leading blanks skipped, a leading "." read as "0." (".75" is
// 0.75); a text that is not a number reads as 0.
double ReadDecimalNumber(std::string_view text);

// The new quantity after an adjustment: old + adjustment, kept within 0 to 9999.
// An adjustment of 0 (or one that was not a number) leaves the quantity as it was.
std::int16_t AdjustQuantity(std::int16_t quantity, long long adjustment);

// The field steps of Minimum Qty, Quantity, Cost and Price. Each edits its field on its
// row until a value is accepted and returns the key that ended the accepted entry.
// A field whose text comes back from the editor exactly as it was shown keeps its stored
// value (a record from other software may hold one outside the form's ranges, or one
// with more than two decimals); anything typed is read leniently and range-checked.
KeyCode EnterMinQty();
KeyCode EnterQty();   // typed directly when it is 0, otherwise adjusted
KeyCode EnterCost();
KeyCode EnterPrice();
