// The movement journal's lines for each kind of change, and the history table read back
// from a journal, damaged lines included.

#include "database/csv.h"
#include "database/journal.h"
#include "database/journal_history.h"
#include "support/database_fixture.h"
#include "support/disk_limit.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Line = std::vector<std::string>;   // action, part, field, old, new

// Checks the journal from both ends: the entries AddSaveEntries makes from a part before and after
// a save, the bytes JournalWriter appends to the journal on disk, and the table HistoryTable
// builds from a journal's text. Lines turns entries into rows of five texts, so a whole list is
// compared at once, order included; a null before stands for a part that is new. The history tests
// work on strings and need no database, while the block test opens one so that the writer has a
// journal to append to.
std::vector<Line> Lines(const PartRecord* before, const PartRecord& after, bool importing = false,
                        bool stampGiven = false) {
    std::vector<JournalEntry> entries;
    AddSaveEntries(before, after, importing, stampGiven, entries);
    std::vector<Line> lines;
    for (const JournalEntry& e : entries) lines.push_back({e.action, e.part, e.field, e.oldValue, e.newValue});
    return lines;
}

// The starting point of the save tests. The comment is left blank on purpose, so that a test can
// fill it and see an empty old value.
PartRecord Bolt() {
    return MakePart({.number = "bolt-m6", .description = "hex bolt", .supplier1 = "acme", .cost = 0.25,
                     .price = 0.75, .qty = 100, .minQty = 10, .lastModified = " 1-Mar-2026", .location = "a1"});
}

TEST(Journal, AnAddedPartHasALineForEachFieldThatIsNotBlank) {
    // The texts come before the numbers, and the blank comment gives no line. The stamp is set
    // too, yet an added part has no line for it.
    const std::vector<Line> expected = {
        {"add", "BOLT-M6", "Part Number", "", "BOLT-M6"}, {"add", "BOLT-M6", "Description", "", "HEX BOLT"},
        {"add", "BOLT-M6", "Supplier #1", "", "ACME"},     {"add", "BOLT-M6", "Location", "", "A1"},
        {"add", "BOLT-M6", "Qty", "", "100"},              {"add", "BOLT-M6", "Min Qty", "", "10"},
        {"add", "BOLT-M6", "Cost", "", "0.25"},            {"add", "BOLT-M6", "Price", "", "0.75"},
    };
    EXPECT_EQ(Lines(nullptr, Bolt()), expected);
}

TEST(Journal, AChangeHasALineForEachFieldThatChanged) {
    const PartRecord before = Bolt();
    struct Case {
        const char* what;
        PartRecord after;
        std::vector<Line> lines;
    };
    // Quantity and stamp both change, as in an ordinary save, but the expected list has the
    // quantity's line alone.
    PartRecord adjusted = before;
    adjusted.Qty = 95;
    adjusted.LastModified.Assign("22-Dec-2026");
    PartRecord priced = before;
    // 1.1 has no exact binary form, so this shows that the journal writes the short decimal that
    // was meant and not a long tail of digits.
    priced.Price = Real48::From(1.1);
    PartRecord renamed = before;
    // The line goes under the new number and carries the old one as its old value, which is how
    // the history later finds a part by the number it used to have.
    renamed.PartNumber.Assign(StoredNumber("bolt-m8"));
    PartRecord stampOnly = before;
    stampOnly.LastModified.Assign("22-Dec-2026");
    PartRecord deleted = before;
    // The sixteen blanks after GONE are padding, and the journal's value must come without them.
    deleted.Comment.Assign(std::string("GONE") + std::string(16, ' '));
    // The mark replaces the stamp in the same field. The journal tells this as a delete line for
    // Deleted, from blank to yes, and not as a change of date.
    deleted.LastModified.Assign(DeletedMark);
    const Case cases[] = {
        {"quantity", adjusted, {{"change", "BOLT-M6", "Qty", "100", "95"}}},
        {"price, all its digits", priced, {{"change", "BOLT-M6", "Price", "0.75", "1.1"}}},
        {"renamed", renamed, {{"change", "BOLT-M8", "Part Number", "BOLT-M6", "BOLT-M8"}}},
        {"the stamp alone", stampOnly, {}},
        {"marked deleted", deleted,
         {{"change", "BOLT-M6", "Comment", "", "GONE"}, {"delete", "BOLT-M6", "Deleted", "", "yes"}}},
        {"brought back", before, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(&before, c.after), c.lines) << c.what;
    // Saving a part marked deleted brings it back.
    EXPECT_EQ(Lines(&deleted, adjusted), (std::vector<Line>{{"change", "BOLT-M6", "Comment", "GONE", ""},
                                                            {"change", "BOLT-M6", "Qty", "100", "95"},
                                                            {"change", "BOLT-M6", "Deleted", "yes", ""}}));
}

TEST(Journal, AnImportNamesItsLinesAndTellsAStampGiven) {
    const PartRecord before = Bolt();
    PartRecord after = before;
    // Both calls below get the same two parts, so the last flag alone decides whether the new
    // stamp has a line.
    after.Qty = 7;
    after.LastModified.Assign(" 2-Jan-2027");
    EXPECT_EQ(Lines(&before, after, true, true), (std::vector<Line>{{"import", "BOLT-M6", "Qty", "100", "7"},
                                                                    {"import", "BOLT-M6", "Last Modified", " 1-Mar-2026", " 2-Jan-2027"}}));
    // Today's stamp on a row that gives none is not news.
    EXPECT_EQ(Lines(&before, after, true, false), (std::vector<Line>{{"import", "BOLT-M6", "Qty", "100", "7"}}));
}

// An import's many lines go out in blocks as they are made: the file holds exactly the
// lines the saves give, one time and one user on all of them, after a line break that an
// earlier cut-short write left out. A disk that fills up part of the way is told as full.
TEST(Journal, ManyLinesAreWrittenInBlocksAsTheyCome) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {});
    OpenAndLoad(console);
    // The text ends inside a line, without a line break. The writer has to supply one, or its
    // first line would run on from this one.
    const std::string earlier = std::string(JournalHeader) + "2026-12-01T10:00:00,ann,add,X,Qty,,1";   // cut short
    WriteFileBytes(dir.File("PARTFILE.JNL"), earlier);
    const std::vector<PartRecord> parts = GeneratedParts(3000);
    std::vector<JournalEntry> entries;
    JournalWriter journal;
    // The same saves go to a plain list and to the writer, and the list then serves as the
    // expected content of the file.
    for (const PartRecord& p : parts) {
        AddSaveEntries(nullptr, p, true, false, entries);
        journal.AddSave(nullptr, p, true, false);
    }
    // AddSave's outcome is not looked at; End is where a failed write is told.
    ASSERT_EQ(journal.End(), DosError::None);
    const std::string bytes = FileBytes(dir.File("PARTFILE.JNL"));
    // More than four blocks proves that the lines could not have gone out in a single block.
    ASSERT_GT(bytes.size(), 4 * BlockAppend::BlockBytes);
    ASSERT_TRUE(bytes.starts_with(earlier + "\r\n"));
    std::vector<CsvRow> rows;
    int faultLine = 0;
    // Reading starts after the earlier text, so the first thing met is the added line break. It
    // must not count as a row, or the sizes below would differ.
    ASSERT_TRUE(ReadCsv(std::string_view(bytes).substr(earlier.size()), ',', rows, faultLine));
    ASSERT_EQ(rows.size(), entries.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const JournalEntry& e = entries[i];
        // The first two fields are the time and the user, which the entries do not hold. They are
        // checked below against those of the first row.
        ASSERT_EQ(std::vector<std::string>(rows[i].fields.begin() + 2, rows[i].fields.end()),
                  (std::vector<std::string>{e.action, e.part, e.field, e.oldValue, e.newValue}))
            << "line " << i;
        EXPECT_EQ(rows[i].fields[0], rows[0].fields[0]);
        EXPECT_EQ(rows[i].fields[1], rows[0].fields[1]);
    }

    // The limit leaves room for the journal as it stands and two blocks more. The second run adds
    // as many lines as the first, so it hits the limit part of the way through.
    DiskLimit full(bytes.size() + 2 * BlockAppend::BlockBytes);
    JournalWriter more;
    for (const PartRecord& p : parts) more.AddSave(nullptr, p, true, false);
    EXPECT_EQ(more.End(), DosError::DiskWrite);
}

TEST(JournalHistory, AnAlignedTableOfTheLinesAsked) {
    const std::string journal = std::string(JournalHeader) +
                                "2026-12-22T10:00:00+01:00,ann,add,BOLT-M6,Qty,,100\r\n"
                                "2026-12-22T10:01:00+01:00,bob,add,NUT-M6,Description,,\"NUT, HEX\"\r\n"
                                "2026-12-22T10:02:00+01:00,ann,change,BOLT-M8,Part Number,BOLT-M6,BOLT-M8\r\n"
                                "2026-12-22T10:03:00+01:00,ann,change,BOLT-M8,Comment,,ÇA VA\r\n";
    // The name is asked in small letters and still matches. The third line belongs to BOLT-M8 but
    // is shown because its old value is BOLT-M6. Column widths follow the lines shown.
    EXPECT_EQ(HistoryTable(journal, {"bolt-m6"}),
              "Time                       User  Action  Part     Field        Old      New\n"
              "2026-12-22T10:00:00+01:00  ann   add     BOLT-M6  Qty                   100\n"
              "2026-12-22T10:02:00+01:00  ann   change  BOLT-M8  Part Number  BOLT-M6  BOLT-M8\n");
    // All parts when none is named; a character of two bytes takes one column.
    const std::string all = HistoryTable(journal, {});
    EXPECT_NE(all.find("bob   add     NUT-M6   Description           NUT, HEX\n"), std::string::npos) << all;
    EXPECT_NE(all.find("ann   change  BOLT-M8  Comment               ÇA VA\n"), std::string::npos) << all;
    // With no line to show there is no heading either, just an empty text.
    EXPECT_EQ(HistoryTable("", {}), "");
    EXPECT_EQ(HistoryTable(journal, {"NONE"}), "");
}

// Text a terminal shows without acting on any of it: UTF-8 throughout, no control
// character (C0 but the line break, DEL, or C1, which a terminal also obeys) in it.
bool PrintableUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The first byte gives the length. Zero marks a byte that cannot start a character: a
        // continuation byte, C0 and C1, which could only begin overlong forms, or F5 and above,
        // which lie past the last code point.
        const std::size_t length = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The shifted mask keeps the payload of the first byte: 1F for two bytes, 0F for three, 07
        // for four. C3 87 then gives 3 shifted by 6, plus 7, which is C7.
        char32_t cp = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The least code point that needs each length, indexed by the length. E0 80 80 decodes to
        // 0, below 0x800, and is refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp < 0xA0)) return false;
        i += length;
    }
    return true;
}

TEST(JournalHistory, ADamagedLineIsShownWithItsLineNumber) {
    // The literal is split after each 9B because the 2 that follows is a hex digit and would be
    // drawn into the escape.
    const std::string journal = std::string(JournalHeader) +
                                "2026-12-22T10:00:00+01:00,ann,add,BOLT-M6,Qty,,100\r\n"
                                "2026-12-22T10:00:01+01:00,ann,add,BOLT\x1b[2J\r\n"   // cut short
                                "garbage \"open quote \xC2\x9B" "2J \x9B" "2J\r\n"
                                "2026-12-22T10:00:02+01:00,ann,explode,BOLT-M6,Qty,1,2\r\n"
                                "2026-12-22T10:00:03+01:00,ann,change,BOLT-M6,Qty,100,90";   // no line end
    const std::string table = HistoryTable(journal, {"BOLT-M6"});
    EXPECT_NE(table.find("line 3: damaged: 2026-12-22T10:00:01+01:00,ann,add,BOLT?[2J\n"), std::string::npos) << table;
    // The control character U+009B written as C2 9B and the bare byte 9B each become one question
    // mark.
    EXPECT_NE(table.find("line 4: damaged: garbage \"open quote ?2J ?2J\n"), std::string::npos) << table;
    EXPECT_NE(table.find("line 5: damaged: "), std::string::npos) << table;
    EXPECT_NE(table.find("change  BOLT-M6  Qty    100  90\n"), std::string::npos) << table;
    EXPECT_TRUE(PrintableUtf8(table)) << table;
}

TEST(JournalHistory, AnyBytesGiveATableWithoutControlBytes) {
    const std::string good = std::string(JournalHeader) + "2026-12-22T10:00:00+01:00,ann,add,\"BOLT,M6\",Qty,,100\r\n";
    std::mt19937 random(11);
    for (int round = 0; round < 500; ++round) {
        // The text is doubled, so a header also stands in the middle, where damage can join it to
        // the line before.
        std::string journal = good + good;
        // Bytes changed, cut and inserted anywhere, line breaks and quotes among them.
        for (int k = 0; k < 1 + round % 8; ++k) {
            const std::size_t at = random() % journal.size();
            switch (random() % 3) {
                case 0: journal[at] = static_cast<char>(random()); break;
                case 1: journal.erase(at, random() % 10); break;
                default: journal.insert(at, 1, "\"\n\r,\x1b\xff"[random() % 6]);
            }
            if (journal.empty()) journal = good;
        }
        // Odd rounds ask for a part whose number holds a comma, and even rounds ask for the whole
        // journal, so both ways through the table meet damaged text.
        const std::string table = HistoryTable(journal, round % 2 ? std::vector<std::string>{"bolt,m6"} : std::vector<std::string>{});
        ASSERT_TRUE(PrintableUtf8(table)) << journal;
    }
}

}  // namespace
