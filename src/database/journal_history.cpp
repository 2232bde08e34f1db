#include "database/journal_history.h"

#include "database/csv.h"
#include "database/journal.h"
#include "database/part_columns.h"
#include "platform/cp437.h"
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

// The length of the well-formed UTF-8 character at text[i] and its code point; 0 for a
// byte that does not start one.
std::size_t Utf8Character(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    cp = b;
    if (b < 0x80) return 1;
    const std::size_t length = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    cp = b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
    return length;
}

// A damaged line may hold anything: a control character (C0, DEL, or C1, which
// terminals obey as well) or a byte that is not part of a UTF-8 character is shown as
// "?", never sent.
std::string Shown(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Character(text, i, cp);
        if (length == 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
            out += '?';
        else
            out.append(text.substr(i, length));
        i += length == 0 ? 1 : length;
    }
    return out;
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
            damaged.push_back("line " + std::to_string(lineNo) + ": damaged: " + Shown(line));
            continue;
        }
        const std::vector<std::string>& f = rows[0].fields;
        if (!wanted.empty() && !asked(f[3]) && !(f[4] == ColumnNames[ColumnPartNumber] && asked(f[5]))) continue;
        HistoryRow row;
        for (std::size_t i = 0; i < HistoryColumns; ++i) row[i] = Shown(f[i]);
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
