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

bool KnownAction(const std::string& action) {
    return action == "add" || action == "change" || action == "delete" || action == "purge" || action == "import";
}

// Characters on the terminal, not bytes.
std::size_t Width(const std::string& text) {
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

}  // namespace

std::string HistoryTable(std::string_view journal, const std::vector<std::string>& parts) {
    const std::vector<std::string> wanted = WantedParts(parts);
    const auto asked = [&](const std::string& part) {
        return std::find(wanted.begin(), wanted.end(), part) != wanted.end();
    };
    std::string header = JournalHeader;
    while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) header.pop_back();

    std::vector<HistoryRow> shown;
    std::vector<std::string> damaged;   // by row: the text of a damaged line, else empty
    int lineNo = 0;
    std::size_t at = 0;
    while (at < journal.size()) {
        std::size_t end = journal.find('\n', at);
        if (end == std::string_view::npos) end = journal.size();
        std::string_view line = journal.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || (lineNo == 1 && line == header)) continue;

        std::vector<CsvRow> rows;
        int faultLine = 0;
        const bool parsed = ReadCsv(line, ',', rows, faultLine) && rows.size() == 1 &&
                            rows[0].fields.size() == HistoryColumns && KnownAction(rows[0].fields[2]);
        if (!parsed) {
            shown.push_back({});
            damaged.push_back("line " + std::to_string(lineNo) + ": damaged: " + PrintableText(line));
            continue;
        }
        // The texts as they are, without the escape that keeps spreadsheets from taking
        // them for formulas.
        std::vector<std::string>& f = rows[0].fields;
        const bool textValues = IsTextColumn(FindColumn(f[4]));
        for (const std::size_t i : {std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{6}})
            if (i < 5 || textValues) f[i] = std::string(WithoutFormulaEscape(f[i]));
        if (!wanted.empty() && !asked(f[3]) && !(f[4] == ColumnNames[ColumnPartNumber] && asked(f[5]))) continue;
        HistoryRow row;
        for (std::size_t i = 0; i < HistoryColumns; ++i) row[i] = PrintableText(f[i]);
        shown.push_back(row);
        damaged.emplace_back();
    }
    if (shown.empty()) return {};

    const HistoryRow titles = {"Time", "User", "Action", "Part", "Field", "Old", "New"};
    std::array<std::size_t, HistoryColumns> widths{};
    for (std::size_t i = 0; i < HistoryColumns; ++i) widths[i] = Width(titles[i]);
    for (std::size_t r = 0; r < shown.size(); ++r)
        if (damaged[r].empty())
            for (std::size_t i = 0; i < HistoryColumns; ++i) widths[i] = std::max(widths[i], Width(shown[r][i]));

    const auto layout = [&](const HistoryRow& row) {
        std::string out;
        for (std::size_t i = 0; i < HistoryColumns; ++i) {
            out += row[i];
            if (i + 1 < HistoryColumns) out.append(widths[i] - Width(row[i]) + 2, ' ');
        }
        TrimRight(out);
        return out + "\n";
    };
    std::string out = layout(titles);
    for (std::size_t r = 0; r < shown.size(); ++r) out += damaged[r].empty() ? layout(shown[r]) : damaged[r] + "\n";
    return out;
}
