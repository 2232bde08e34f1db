/*
 * Turns fields into separated text and such text back into rows. Each writer passes its fields
 * through AppendField, which alone decides on quoting. ReadCsv goes over the text once, keeping a
 * line count beside its index, so that a row knows where it starts and a fault can be placed. No
 * state is kept between calls; GuessSeparator can supply the separator that ReadCsv needs.
 */
#include "database/csv.h"

#include <algorithm>

namespace {

bool Special(char c, char separator) { return c == '"' || c == '\r' || c == '\n' || c == separator; }

void AppendField(std::string& out, std::string_view text, char separator) {
    if (std::none_of(text.begin(), text.end(), [separator](char c) { return Special(c, separator); })) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char c : text) {
        // A quote inside is doubled: 5" pipe is written as "5"" pipe".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string CsvField(std::string_view text, char separator) {
    std::string out;
    AppendField(out, text, separator);
    return out;
}

// No fields, or one empty field, gives a bare CR LF, which ReadCsv skips as a blank line.
std::string CsvRecord(const std::vector<std::string>& fields, char separator) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += separator;
        AppendField(out, fields[i], separator);
    }
    out += "\r\n";
    return out;
}

void AppendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields, char separator) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) out += separator;
        first = false;
        AppendField(out, field, separator);
    }
    out += "\r\n";
}

// After a fault, rows still holds the records finished before it, but not the broken one.
bool ReadCsv(std::string_view text, char separator, std::vector<CsvRow>& rows, int& faultLine) {
    rows.clear();
    faultLine = 0;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // A blank line (CR LF, LF or a lone CR at the end) holds no record.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == n || text[i + 1] == '\n'))) {
            i += text[i] == '\r' && i + 1 < n ? 2 : 1;
            ++line;
            continue;
        }
        CsvRow row;
        row.line = line;
        std::string field;
        // One field per turn. A separator at the very end takes one more turn, so "a," gives two
        // fields, the second empty.
        for (;;) {
            if (i < n && text[i] == '"') {
                // Quoted: runs to the quote that is not doubled, line breaks included.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        // The line of the opening quote is reported, as the search for its end has
                        // run to the end of the text.
                        faultLine = opened;
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
                if (i < n && text[i] != separator && text[i] != '\n' && !(text[i] == '\r' && (i + 1 == n || text[i + 1] == '\n'))) {
                    faultLine = line;
                    return false;
                }
            } else {
                // A CR ends the field only before LF or at the end of the text; elsewhere it is
                // kept as data.
                while (i < n && text[i] != separator && text[i] != '\n' && !(text[i] == '\r' && (i + 1 == n || text[i + 1] == '\n')))
                    field += text[i++];
            }
            row.fields.push_back(std::move(field));
            // A moved-from string has no specified content, so it is emptied before the next
            // field.
            field.clear();
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        // The end of the record: CR LF, LF, or the end of the text.
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        rows.push_back(std::move(row));
    }
    return true;
}

char GuessSeparator(std::string_view text) {
    bool quoted = false;
    bool semicolon = false;
    for (const char c : text) {
        // A doubled quote flips this twice and so changes nothing.
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ',') return ',';
        else if (!quoted && c == ';') semicolon = true;
    }
    return semicolon ? ';' : ',';
}
