#pragma once
// The movement journal read back as a table for people: one row per line, oldest first,
// columns aligned.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The journal's lines, read from its start; a source is read twice (once to measure
// the columns, once to print them), so memory holds one line at a time, never the
// journal.
class JournalLines {
public:
    virtual ~JournalLines() = default;
    // Back to the first line.
    virtual void Rewind() = 0;
    // The next line without its line break; false at the end.
    virtual bool Next(std::string& line) = 0;
};

// Writes the table of the journal's lines for the given part numbers (all lines when
// none is given; a part's lines include the renaming that gave it its number), a piece
// at a time, to `out`. A line that is not a journal line is shown as damaged, with its
// line number in the file. Nothing is written when there is nothing to show.
void WriteHistory(JournalLines& journal, const std::vector<std::string>& parts,
                  const std::function<void(std::string_view)>& out);

// The same table of a journal held in memory.
std::string HistoryTable(std::string_view journal, const std::vector<std::string>& parts);
