#include "database/journal_history.h"

#include "database/csv.h"
#include "database/journal.h"
#include "database/part_columns.h"
#include "platform/console/cp437.h"
#include "screen/text.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t HistoryColumns = 7;
using HistoryRow = std::array<std::string, HistoryColumns>;
using Widths = std::array<std::size_t, HistoryColumns>;

const HistoryRow Titles = {"Time", "User", "Action", "Part", "Field", "Old", "New"};

bool KnownAction(const std::string& action) {
    return action == "add" || action == "change" || action == "delete" || action == "purge" || action == "import";
}

// Characters on the terminal, not bytes.
std::size_t Width(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: é is C3 A9, where C3
    // counts and A9 does not, giving a width of 1.
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The part numbers asked for, as the journal writes them.
std::vector<std::string> WantedParts(const std::vector<std::string>& parts) {
    std::vector<std::string> wanted;
    for (const std::string& p : parts) {
        std::string number;
        if (!NormalPartNumber(p, number)) continue;
        TrimRight(number);
        wanted.push_back(Cp437ToUtf8(number));
    }
    return wanted;
}

enum class Shown { Not, Row, Damaged };

// One line of the journal: whether it is shown, and as what (the row's cells, or the
// text of a damaged line).
class LineReader {
public:
    explicit LineReader(const std::vector<std::string>& parts) : wanted_(WantedParts(parts)) {
        header_ = JournalHeader;
        while (!header_.empty() && (header_.back() == '\n' || header_.back() == '\r')) header_.pop_back();
    }

    Shown Read(std::string_view line, int lineNo, HistoryRow& row, std::string& damaged) const {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || (lineNo == 1 && line == header_)) return Shown::Not;
        std::vector<CsvRow> rows;
        int faultLine = 0;
        const bool parsed = ReadCsv(line, ',', rows, faultLine) && rows.size() == 1 &&
                            rows[0].fields.size() == HistoryColumns && KnownAction(rows[0].fields[2]);
        if (!parsed) {
            damaged = "line " + std::to_string(lineNo) + ": damaged: " + PrintableText(line);
            return Shown::Damaged;
        }
        // The texts as they are, without the escape that keeps spreadsheets from taking
        // them for formulas.
        std::vector<std::string>& f = rows[0].fields;
        const bool textValues = IsTextColumn(FindColumn(f[4]));
        for (const std::size_t i : {std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{6}})
            if (i < 5 || textValues) f[i] = std::string(WithoutFormulaEscape(f[i]));
        if (!wanted_.empty() && !Asked(f[3]) && !(f[4] == ColumnNames[ColumnPartNumber] && Asked(f[5])))
            return Shown::Not;
        for (std::size_t i = 0; i < HistoryColumns; ++i) row[i] = PrintableText(f[i]);
        return Shown::Row;
    }

private:
    bool Asked(const std::string& part) const { return std::find(wanted_.begin(), wanted_.end(), part) != wanted_.end(); }
    std::vector<std::string> wanted_;
    std::string header_;
};

std::string Layout(const HistoryRow& row, const Widths& widths) {
    std::string out;
    for (std::size_t i = 0; i < HistoryColumns; ++i) {
        out += row[i];
        const std::size_t width = Width(row[i]);
        if (i + 1 < HistoryColumns) out.append((widths[i] > width ? widths[i] - width : 0) + 2, ' ');
    }
    TrimRight(out);
    return out + "\n";
}

// A journal in memory, line by line.
class TextLines : public JournalLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}
    void Rewind() override { at_ = 0; }
    bool Next(std::string& line) override {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line.assign(text_.substr(at_, end - at_));
        at_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

void WriteHistory(JournalLines& journal, const std::vector<std::string>& parts,
                  const std::function<void(std::string_view)>& out) {
    const LineReader reader(parts);
    HistoryRow row;
    std::string damaged;
    std::string line;
    // First the widths of the columns, over the rows shown.
    Widths widths{};
    for (std::size_t i = 0; i < HistoryColumns; ++i) widths[i] = Width(Titles[i]);
    bool any = false;
    journal.Rewind();
    for (int lineNo = 1; journal.Next(line); ++lineNo) {
        const Shown shown = reader.Read(line, lineNo, row, damaged);
        any = any || shown != Shown::Not;
        if (shown == Shown::Row)
            for (std::size_t i = 0; i < HistoryColumns; ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    if (!any) return;
    // Then the table.
    out(Layout(Titles, widths));
    journal.Rewind();
    for (int lineNo = 1; journal.Next(line); ++lineNo) {
        const Shown shown = reader.Read(line, lineNo, row, damaged);
        if (shown == Shown::Row) out(Layout(row, widths));
        if (shown == Shown::Damaged) out(damaged + "\n");
    }
}

std::string HistoryTable(std::string_view journal, const std::vector<std::string>& parts) {
    TextLines lines(journal);
    std::string table;
    WriteHistory(lines, parts, [&table](std::string_view piece) { table += piece; });
    return table;
}
