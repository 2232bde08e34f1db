#include "database/import_parts.h"

#include "database/csv.h"
#include "database/part_columns.h"
#include "database/part_index.h"
#include "screen/text.h"

#include <map>

namespace {

// A column of -1 leaves the name out, for faults that concern the whole line.
std::string Fault(int line, int column, const std::string& what) {
    std::string text = "line " + std::to_string(line);
    if (column >= 0) text += std::string(", ") + ColumnNames[static_cast<std::size_t>(column)];
    return text + ": " + what;
}

// Part numbers as the index compares them, without the padding.
std::string Key(const ShortText<16>& number) {
    std::string s = number.Str();
    TrimRight(s);
    return s;
}

// Compares the text of the columns, so two records count as equal when they would export alike.
bool SameFields(const PartRecord& a, const PartRecord& b) {
    for (int c = 0; c < ColumnCount; ++c)
        if (ColumnText(a, c) != ColumnText(b, c)) return false;
    return true;
}

}  // namespace

ImportPlan PlanImport(std::string_view csv, const std::vector<PartRecord>& stored, const std::string& today) {
    ImportPlan plan;
    if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
    const char separator = GuessSeparator(csv);
    std::vector<CsvRow> rows;
    int faultLine = 0;
    if (!ReadCsv(csv, separator, rows, faultLine)) {
        plan.faults.push_back(Fault(faultLine, -1, "a quote that does not close the field"));
        return plan;
    }
    if (rows.empty()) {
        plan.faults.push_back(Fault(1, -1, "no header naming the columns"));
        return plan;
    }

    // The header: which column of the record each field of a row is.
    const CsvRow& header = rows.front();
    std::vector<int> columns;
    bool given[ColumnCount] = {};
    for (const std::string& name : header.fields) {
        const int column = FindColumn(name);
        if (column < 0) plan.faults.push_back(Fault(header.line, -1, "\"" + name + "\" is not a column"));
        else if (given[column]) plan.faults.push_back(Fault(header.line, column, "named twice"));
        else given[column] = true;
        columns.push_back(column);
    }
    if (!given[ColumnPartNumber]) plan.faults.push_back(Fault(header.line, -1, "no Part Number column"));
    if (!plan.faults.empty()) return plan;

    plan.records = stored;
    std::map<std::string, std::size_t> byNumber;   // stored parts, the first of a number
    for (std::size_t i = 0; i < stored.size(); ++i) byNumber.emplace(Key(stored[i].PartNumber), i);
    std::map<std::string, int> seen;               // part number -> line it was on
    std::size_t count = stored.size();
    int firstBeyond = 0;   // the line of the first new part there is no room for

    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.fields.size() != columns.size()) {
            plan.faults.push_back(Fault(row.line, -1,
                                        std::to_string(row.fields.size()) + " fields where the header names " +
                                            std::to_string(columns.size())));
            continue;
        }
        // The part number first: it says whether the row is a new part or a change.
        std::size_t numberField = 0;
        while (columns[numberField] != ColumnPartNumber) ++numberField;
        PartRecord probe = BlankRecord();
        std::string what;
        if (!PutColumn(probe, ColumnPartNumber, row.fields[numberField], false, what)) {
            plan.faults.push_back(Fault(row.line, ColumnPartNumber, what));
            continue;
        }
        const std::string key = Key(probe.PartNumber);
        if (key.empty()) {
            plan.faults.push_back(Fault(row.line, ColumnPartNumber, "empty"));
            continue;
        }
        if (const auto twice = seen.find(key); twice != seen.end()) {
            plan.faults.push_back(Fault(row.line, ColumnPartNumber, "the same part as on line " + std::to_string(twice->second)));
            continue;
        }
        seen.emplace(key, row.line);

        const auto found = byNumber.find(key);
        const bool existing = found != byNumber.end();
        const PartRecord before = existing ? stored[found->second] : BlankRecord();
        PartRecord after = before;
        bool fine = true;
        bool deletedYes = false;
        std::string stamp;
        for (std::size_t f = 0; f < columns.size(); ++f) {
            const int column = columns[f];
            const std::string& value = row.fields[f];
            if (!PutColumn(after, column, value, separator == ';', what)) {
                plan.faults.push_back(Fault(row.line, column, what));
                fine = false;
            } else if (column == ColumnDeleted) {
                deletedYes = value.find_first_not_of(" \t") != std::string::npos;   // "yes"; checked above
            } else if (column == ColumnLastModified) {
                stamp = after.LastModified.Str();
            }
        }
        if (!fine) continue;
        // New parts beyond what the database holds are counted, not kept: one fault
        // tells them all at the end.
        if (!existing && ++count > static_cast<std::size_t>(MaxParts)) {
            if (firstBeyond == 0) firstBeyond = row.line;
            continue;
        }

        // The stamp: a deleted mark when asked for (an existing part keeps its mark when
        // the file does not say), else the stamp given, else today's.
        const bool markWanted = given[ColumnDeleted] ? deletedYes : existing && MarkedDeleted(before);
        if (markWanted)
            after.LastModified.Assign(stamp.starts_with(DeletedMark) ? stamp
                                      : existing && MarkedDeleted(before) ? before.LastModified.Str()
                                                                          : std::string(DeletedMark));
        else
            after.LastModified.Assign(stamp.empty() || stamp.starts_with(DeletedMark) ? today : stamp);

        if (existing) {
            // A row that changes nothing leaves the part as it is, stamp and all.
            PartRecord unstamped = after;
            if (!given[ColumnLastModified] && markWanted == MarkedDeleted(before)) unstamped.LastModified = before.LastModified;
            if (SameFields(unstamped, before)) continue;
            plan.records[found->second] = after;
            plan.parts.push_back({static_cast<int>(found->second), static_cast<int>(found->second), !stamp.empty()});
            ++plan.changed;
        } else {
            plan.parts.push_back({-1, static_cast<int>(plan.records.size()), !stamp.empty()});
            plan.records.push_back(after);
            ++plan.added;
        }
    }
    if (firstBeyond != 0) {
        const std::size_t fresh = count - stored.size();
        plan.faults.push_back(Fault(firstBeyond, ColumnPartNumber,
                                    "more parts than the database holds (" + std::to_string(MaxParts) + "): " +
                                        std::to_string(stored.size()) + " stored and " + std::to_string(fresh) +
                                        " new make " + std::to_string(count) + ", " +
                                        std::to_string(count - static_cast<std::size_t>(MaxParts)) + " too many"));
    }
    return plan;
}

void JournalImport(const ImportPlan& plan, const std::vector<PartRecord>& stored, JournalWriter& journal) {
    for (const ImportedPart& part : plan.parts)
        journal.AddSave(part.before < 0 ? nullptr : &stored[static_cast<std::size_t>(part.before)],
                        plan.records[static_cast<std::size_t>(part.after)], true, part.stampGiven);
}
