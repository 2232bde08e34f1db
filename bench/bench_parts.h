#pragma once
// The stock list every benchmark works on: 3000 parts in a scattered order of part
// numbers (as a database that grew over the years), with descriptions, suppliers,
// locations and figures that differ from row to row, so that a new page of the list
// really changes most of its cells.

#include "database/part_record.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

constexpr int StockParts = 3000;

constexpr const char* Things[] = {"WASHER M", "BOLT HEX ", "SPRING ", "NUT WING ", "HOSE CLIP "};
constexpr const char* Suppliers[] = {"ACME SUPPLY", "BOLTS R US", "FASTCO", "NORDIC PARTS"};

template <int N>
void Put(ShortText<N>& field, const char* text) {
    std::string padded = text;
    padded.resize(N, ' ');
    field.Assign(padded);
}

// Part i of a list of `parts`; every deletedEvery-th one (from the first) marked
// deleted when deletedEvery > 0. One part in five is a spring.
inline PartRecord StockPart(int i, int parts = StockParts, int deletedEvery = 0) {
    const int n = static_cast<int>((static_cast<long long>(i) * 1621) % parts);
    char text[24];
    PartRecord r;
    std::snprintf(text, sizeof text, "PN-%05d", n * 3 + 1000);
    Put(r.PartNumber, text);
    std::snprintf(text, sizeof text, "%s%d", Things[n % 5], n % 97 + 3);
    Put(r.Description, text);
    Put(r.Supplier1, Suppliers[n % 4]);
    Put(r.Supplier2, Suppliers[(n + 1) % 4]);
    Put(r.Comment, n % 7 ? "KEEP DRY" : "ORDER IN BULK");
    r.Cost = Real48::From(0.35 + n * 0.17);
    r.Price = Real48::From(0.95 + n * 0.29);
    r.Qty = static_cast<std::int16_t>(n % 400);
    r.MinQty = static_cast<std::int16_t>(n % 20 + 5);
    r.LastModified.Assign(deletedEvery > 0 && i % deletedEvery == 0 ? DeletedMark : " 1-Mar-2026");
    std::snprintf(text, sizeof text, "A%d", n % 90);
    Put(r.Location, text);
    return r;
}

// The database file's bytes: `parts` records of 115 bytes.
inline std::string StockFileBytes(int parts = StockParts, int deletedEvery = 0) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(parts) * PartRecordSize);
    for (int i = 0; i < parts; ++i) {
        const RecordBytes b = EncodeRecord(StockPart(i, parts, deletedEvery));
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
}

inline void WriteStockFile(const std::string& path, int parts = StockParts, int deletedEvery = 0) {
    const std::string bytes = StockFileBytes(parts, deletedEvery);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bench
