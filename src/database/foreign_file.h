#pragma once
// Telling a stock database from a file that plainly is not one (a text, another
// program's database, a document), so that such a file is only ever looked at.

#include <span>
#include <string>
#include <string_view>

// True when the bytes are plainly not a database of part records. A record fails when
// its part number is empty or holds only control or blank bytes, or when a length byte
// is larger than its field; the file is foreign when more than half of its whole
// records fail. Money cannot decide (every six bytes are some stored number). A file
// shorter than one record is judged by what there is of its one record; an empty file
// is a new database.
bool LooksForeign(std::string_view bytes);

// The same rule over the file at hostPath, read a block at a time, into `block` when it
// is given (the database's own read-ahead block, DosBlockToLend). False when it cannot be
// read (the opening then says why).
bool FileLooksForeign(const std::string& hostPath, std::span<char> block = {});
