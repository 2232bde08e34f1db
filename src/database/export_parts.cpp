/*
 * Cuts the bytes of a database file into decoded records and writes records out as CSV text. Both
 * work in memory only, so reading and writing the files is left to the caller.
 */
#include "database/export_parts.h"

#include "database/csv.h"
#include "database/part_columns.h"
#include "database/part_index.h"

#include <algorithm>
#include <cstring>

std::vector<PartRecord> RecordsOfFile(const std::string& bytes) {
    std::vector<PartRecord> records;
    records.reserve(bytes.size() / PartRecordSize);
    for (std::size_t at = 0; at + PartRecordSize <= bytes.size(); at += PartRecordSize) {
        RecordBytes one;
        std::memcpy(one.data(), bytes.data() + at, PartRecordSize);
        records.push_back(DecodeRecord(one));
    }
    return records;
}

std::string ExportCsv(const std::vector<PartRecord>& records) {
    // Pointers are sorted, so the caller's records stay where they are. The sort is stable: two
    // records with equal part numbers come out in the order they had in the file.
    std::vector<const PartRecord*> order;
    order.reserve(records.size());
    for (const PartRecord& r : records) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const PartRecord* a, const PartRecord* b) {
        return ComparePartNumbers(a->PartNumber, b->PartNumber) < 0;
    });
    std::vector<std::string> fields(ColumnNames.begin(), ColumnNames.end());
    std::string out = CsvRecord(fields);
    for (const PartRecord* r : order) {
        for (int c = 0; c < ColumnCount; ++c) fields[static_cast<std::size_t>(c)] = ColumnText(*r, c);
        out += CsvRecord(fields);
    }
    return out;
}
