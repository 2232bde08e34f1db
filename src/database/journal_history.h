#pragma once
// The movement journal read back as a table for people: one row per line, oldest first,
// columns aligned.

#include <string>
#include <string_view>
#include <vector>

// The table of the journal's lines for the given part numbers (all lines when none is
// given; a part's lines include the renaming that gave it its number). A line that is
// not a journal line is shown as damaged, with its line number in the file. Empty when
// there is nothing to show.
std::string HistoryTable(std::string_view journal, const std::vector<std::string>& parts);
