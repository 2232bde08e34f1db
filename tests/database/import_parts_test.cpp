// The import's plan: rows checked before anything is written, new parts added and
// existing ones changed in the columns given, and the stock list given back whole by an
// export read in again.

#include "database/export_parts.h"
#include "database/import_parts.h"
#include "database/part_columns.h"
#include "database/part_index.h"
#include "support/database_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Feeds CSV texts to PlanImport together with a list of stored parts and a date, and checks the
// plan that comes back: its faults, its records, its counts of added and changed parts, and the
// indexes that lead to the journal's lines. The plan is a value in memory, so no database is
// opened here. ExportCsv supplies the input where the round trip matters, and hand-written texts
// supply the rest. Records are worth reading once the list of faults is empty, so the larger tests
// settle that first.
const std::string Today = "22-Dec-2026";

// Everything the export shows of a part: its fields as texts, the money's six bytes.
std::vector<std::string> Fields(const PartRecord& r) {
    std::vector<std::string> f;
    for (int c = 0; c < ColumnCount; ++c) f.push_back(ColumnText(r, c));
    // The length is given because the bytes are raw and may hold zeros, at which a string made
    // from the pointer alone would end. Comparing bytes also shows a difference that the column's
    // text could round away.
    f.emplace_back(reinterpret_cast<const char*>(r.Cost.bytes.data()), 6);
    f.emplace_back(reinterpret_cast<const char*>(r.Price.bytes.data()), 6);
    f.push_back(r.LastModified.Str());
    return f;
}

std::vector<std::vector<std::string>> InNumberOrder(std::vector<PartRecord> records) {
    // Sorting both sides alike lets the comparison ignore where the plan put a part. Numbers that
    // compare equal stay in the order they came in.
    std::stable_sort(records.begin(), records.end(), [](const PartRecord& a, const PartRecord& b) {
        return ComparePartNumbers(a.PartNumber, b.PartNumber) < 0;
    });
    std::vector<std::vector<std::string>> out;
    for (const PartRecord& r : records) out.push_back(Fields(r));
    return out;
}

TEST(ImportParts, AnExportReadIntoAnEmptyDatabaseGivesTheSameParts) {
    std::vector<PartRecord> parts = GeneratedParts(400, 9);
    // Texts of the whole code page, odd money, a quote and separators in the texts.
    parts.push_back(MakePart({.number = "\x01\x9B\xE1-\xFE", .description = "\"QUOTED\", ;SEMI",
                              .comment = "\xB0\xB1\xB2\xDB \x7F\x1B\x0D\x0A", .cost = 1.0 / 3, .price = 9999.99,
                              .qty = 9999, .minQty = 0, .lastModified = "25-Dec-2026", .location = "\x80"}));
    // With nothing stored, each of the 401 rows must come out as new. The cost of 1/3 has no
    // finite decimal form, so the export has to write enough digits for the same six bytes to come
    // back.
    const ImportPlan plan = PlanImport(ExportCsv(parts), {}, Today);
    ASSERT_EQ(plan.faults, std::vector<std::string>{});
    EXPECT_EQ(plan.added, static_cast<int>(parts.size()));
    EXPECT_EQ(InNumberOrder(plan.records), InNumberOrder(parts));
    // Read back into the database it came from, it changes nothing.
    const ImportPlan again = PlanImport(ExportCsv(parts), parts, Today);
    EXPECT_EQ(again.added + again.changed, 0);
    EXPECT_TRUE(again.parts.empty());
}

TEST(ImportParts, ASemicolonFileWithAByteOrderMark) {
    const std::vector<PartRecord> stored = {MakePart({.number = "bolt-m6", .description = "hex bolt", .qty = 100})};
    // The separator is a semicolon, which leaves the comma free as the decimal sign: 0,25 is one
    // field worth 0.25. The blanks before bolt-m6 must be dropped, or the row would count as a new
    // part instead of matching the stored one.
    const std::string csv =
        "\xEF\xBB\xBFQty;Part Number;Cost\r\n"
        "95;  bolt-m6;0,25\r\n"
        "3;nut-m6;\"1,5\"\r\n";
    const ImportPlan plan = PlanImport(csv, stored, Today);
    ASSERT_EQ(plan.faults, std::vector<std::string>{});
    EXPECT_EQ(plan.added, 1);
    EXPECT_EQ(plan.changed, 1);
    // The size is asserted because the lines below index into the records. The stored part keeps
    // place 0 and the new one follows it.
    ASSERT_EQ(plan.records.size(), 2u);
    // The existing part keeps the columns not given; its stamp is today's.
    EXPECT_EQ(plan.records[0].Description.Str(), "HEX BOLT        ");
    EXPECT_EQ(plan.records[0].Qty, 95);
    EXPECT_EQ(plan.records[0].Cost, Real48::From(0.25));
    EXPECT_EQ(plan.records[0].LastModified.Str(), Today);
    // A new part gets blanks and zeros for them.
    EXPECT_EQ(plan.records[1].PartNumber.Str(), StoredNumber("NUT-M6"));
    EXPECT_EQ(plan.records[1].Description.Str(), std::string(16, ' '));
    EXPECT_EQ(plan.records[1].MinQty, 0);
    EXPECT_EQ(plan.records[1].Cost, Real48::From(1.5));
    // Its journal lines: the change, then the new part.
    ASSERT_EQ(plan.parts.size(), 2u);
    // Here before is an index into the stored parts, with -1 for a part that has none, and after
    // is an index into the plan's records.
    EXPECT_EQ(plan.parts[0].before, 0);
    EXPECT_EQ(plan.parts[1].before, -1);
    std::vector<JournalEntry> entries;
    AddSaveEntries(&stored[0], plan.records[static_cast<std::size_t>(plan.parts[0].after)], true, false, entries);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].action, "import");
    // The row changes both Qty and Cost. Qty comes first in the journal's order of fields, so
    // entry 0 tells 100 becoming 95.
    EXPECT_EQ(entries[0].field, "Qty");
    EXPECT_EQ(entries[0].oldValue, "100");
}

TEST(ImportParts, TheDeletedColumnSetsAndTakesAwayTheMark) {
    const std::vector<PartRecord> stored = {MakePart(PartValues{.number = "a", .lastModified = DeletedMark}),
                                            MakePart("b"), MakePart(PartValues{.number = "c", .lastModified = DeletedMark})};
    // Both rows leave Last Modified blank. For a, the blank under Deleted takes the mark away and
    // today's stamp replaces it; for b, yes sets the mark, which is kept in the same field as the
    // stamp.
    const ImportPlan plan = PlanImport("Part Number,Deleted,Last Modified\na,,\nb,yes,\n", stored, Today);
    ASSERT_EQ(plan.faults, std::vector<std::string>{});
    EXPECT_EQ(plan.records[0].LastModified.Str(), Today);
    EXPECT_EQ(plan.records[1].LastModified.Str(), DeletedMark);
    EXPECT_EQ(plan.records[2].LastModified.Str(), DeletedMark);   // not in the file: kept
    // Without the column, a marked part keeps its mark.
    const ImportPlan keep = PlanImport("Part Number,Qty\na,5\n", stored, Today);
    EXPECT_EQ(keep.records[0].LastModified.Str(), DeletedMark);
}

TEST(ImportParts, EveryFaultIsReportedByLineAndNothingIsPlanned) {
    const std::vector<PartRecord> stored = {MakePart("old-1")};
    const std::string csv =
        "Part Number,Description,Qty,Cost,Comment\n"
        "ok-1,fine,1,1.00,\n"
        "long-1,DESCRIPTION TOO LONG,1,1,\n"
        "euro-1,x,1,1,costs \xE2\x82\xAC\n"
        "nan-1,x,lots,1,\n"
        "nan-2,x,1,cheap,\n"
        "big-1,x,10000,1,\n"
        "big-2,x,1,10000,\n"
        "ok-1,again,1,1,\n"
        "short-1,x\n"
        ",no number,1,1,\n";
    const ImportPlan plan = PlanImport(csv, stored, Today);
    // The whole list is compared, so reading must go on after a fault, keep the order of the lines
    // and add no second message for a row.
    EXPECT_EQ(plan.faults, (std::vector<std::string>{
                               "line 3, Description: longer than 16 characters",
                               "line 4, Comment: a character code page 437 has not (U+20AC)",
                               "line 5, Qty: not a whole number",
                               "line 6, Cost: not a number",
                               "line 7, Qty: outside 0 to 9999",
                               "line 8, Cost: outside 0.00 to 9999.99",
                               "line 9, Part Number: the same part as on line 2",
                               "line 10: 2 fields where the header names 5",
                               "line 11, Part Number: empty",
                           }));
}

TEST(ImportParts, AHeaderThatCannotBeReadIsAFault) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Part Number,Colour\nx,red\n", {"line 1: \"Colour\" is not a column"}},
        {"Part Number,Qty,Qty\nx,1,2\n", {"line 1, Qty: named twice"}},
        {"Description\nx\n", {"line 1: no Part Number column"}},
        {"", {"line 1: no header naming the columns"}},
        {"Part Number\n\"x\n", {"line 2: a quote that does not close the field"}},
    };
    for (const auto& [csv, faults] : cases) EXPECT_EQ(PlanImport(csv, {}, Today).faults, faults) << csv;
}

TEST(ImportParts, NoMorePartsThanTheDatabaseHolds) {
    const std::vector<PartRecord> stored = GeneratedParts(MaxParts - 1);
    const ImportPlan plan = PlanImport("Part Number\nP00001\nNEW-1\nNEW-2\n", stored, Today);
    EXPECT_EQ(plan.faults, std::vector<std::string>{"line 4, Part Number: more parts than the database holds (3000): "
                                                    "2999 stored and 2 new make 3001, 1 too many"});
    // However many rows are too many, one line tells them, with the counts.
    std::string csv = "Part Number,Qty\n";
    for (int n = 0; n < 30000; ++n) csv += "NEW-" + std::to_string(n) + ",1\n";
    const ImportPlan many = PlanImport(csv, GeneratedParts(10), Today);
    EXPECT_EQ(many.faults, std::vector<std::string>{"line 2992, Part Number: more parts than the database holds "
                                                    "(3000): 10 stored and 30000 new make 30010, 27010 too many"});
}

TEST(ImportParts, AnyBytesAreEitherFaultsOrAPlanTheDatabaseCanHold) {
    const std::vector<PartRecord> stored = GeneratedParts(20, 3);
    const std::string good = ExportCsv(stored) + "new-1,x,,,,,5,0,1.5,2,,\r\n";
    // The fixed seed makes the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::string csv = good;
        for (int k = 0; k < 1 + round % 6; ++k) {
            const std::size_t at = random() % csv.size();
            switch (random() % 3) {
                case 0: csv[at] = static_cast<char>(random()); break;
                case 1: csv.erase(at, random() % 20); break;
                // The literal has six characters, matching the remainder by 6. The last one, C3,
                // opens a two-byte UTF-8 character and usually lands where nothing completes it.
                default: csv.insert(at, 1, "\";,\n\r\xc3"[random() % 6]);
            }
            // An erase can take the whole text, and the next pass would then divide by a size of
            // zero.
            if (csv.empty()) csv = good;
        }
        const ImportPlan plan = PlanImport(csv, stored, Today);
        // Faults are a proper answer to damaged input. The checks below are for texts that were
        // still accepted.
        if (!plan.faults.empty()) continue;
        ASSERT_LE(plan.records.size(), static_cast<std::size_t>(MaxParts));
        // Changed parts are altered in place and stored ones are never dropped, so the records
        // grow by the added count alone.
        ASSERT_EQ(plan.records.size(), stored.size() + static_cast<std::size_t>(plan.added));
        for (const PartRecord& r : plan.records) {
            ASSERT_LE(r.PartNumber.length, 16);
            ASSERT_TRUE(r.Qty >= 0 && r.Qty <= 9999);
        }
    }
}

}  // namespace
