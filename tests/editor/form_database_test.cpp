// The form over a real database file: what each flow leaves in the file, read back byte
// for byte, and the highlight position it hands back to the EDIT screen.

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "form_checks.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/golden.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs the edit form from scripted keys against a freshly written database file and compares the
// file and the highlight afterwards. FormOverDatabase writes the records, opens the file and keeps
// a copy of its bytes; its Edit queues the keys, runs the form until it leaves and checks that no
// key or check is left over. Checks have to be queued before the form starts, in script order,
// because a Checkpoint takes the next one in the queue. Expected records are built apart from the
// form and compared in encoded form, so a stray change in a field the test does not mention shows
// up too.
const std::string Blanks16(16, ' ');
const char* OldDate = "15-Feb-2025";

// The base for expected records: a test takes a fresh copy and changes just the fields its flow
// should touch. The quantity of 12 is what the adjustments start from, so "-5" must leave 7 and
// "+8" must leave 20.
PartRecord Spring() {
    return MakePart({.number = "SPR-10",
                     .description = "SPRING 10MM",
                     .supplier1 = "ACME",
                     .supplier2 = "BOLTS LTD",
                     .comment = "KEEP DRY",
                     .cost = 1.25,
                     .price = 2.5,
                     .qty = 12,
                     .minQty = 4,
                     .lastModified = OldDate,
                     .location = "A1"});
}

// File order differs from sorted order on purpose of the checks: WASHER is record 0 but highlight
// position 3, BOLT-M6 is record 2 but position 1. Mixing up a 0-based record number with a 1-based
// highlight therefore fails. BOLT-M6 has quantity 0, which the form takes as a direct entry
// instead of an adjustment.
std::vector<PartRecord> ThreeParts() {
    return {MakePart({.number = "WASHER", .qty = 100, .lastModified = OldDate}), Spring(),
            MakePart({.number = "BOLT-M6", .cost = 0.1, .qty = 0, .lastModified = OldDate})};
}

// Sorted: BOLT-M6 (1), SPR-10 (2), WASHER (3); SPR-10 is record 1.
struct FormOverDatabase {
    // Members are constructed in the order declared, so the console exists before the checks, as
    // FormChecks requires. Keep this order when adding members.
    HeadlessConsole console;
    TempDir dir;
    FormChecks checks;
    std::string before;
    explicit FormOverDatabase(const std::vector<PartRecord>& records = ThreeParts()) {
        WriteDatabase(File(), records);
        OpenAndLoad(console);
        // Taken after opening, so anything the opening itself does to the file is not counted as a
        // write by the form.
        before = FileBytes(File());
    }
    std::string File() const { return dir.File("PARTFILE.DB"); }
    std::vector<PartRecord> Records() const { return ReadDatabase(File()); }
    // Compares contents, so it covers the whole file, including parts the test never names.
    bool Unwritten() const { return FileBytes(File()) == before; }
    // Runs the form to its end; the keys must leave it.
    std::int16_t Edit(const std::string& number, std::int16_t highlight, std::initializer_list<Key> keys) {
        console.Type(keys);
        // EditPart changes the highlight through the reference captured here. That is Edit's own
        // copy of the argument, which is why the new position is handed back as the return value.
        const ProgramResult end = RunUntilEnd([&] { EditPart(number, highlight); });
        // A code of -1 means that EditPart returned normally; another value means the program was
        // ended from inside the form.
        EXPECT_EQ(end.code, -1) << "the program ended";
        EXPECT_TRUE(checks.Done());
        EXPECT_TRUE(console.ScriptDone()) << console.Dump();
        // Boxes the form opened must be closed again by the time it leaves, with the depth back at
        // 1.
        EXPECT_EQ(WindowDepth, 1);
        return highlight;
    }
    // Finds boxes that come and go without waiting for a key. A Checkpoint cannot see those,
    // because it runs where the form waits for its next key.
    bool Held(const std::string& text) const {
        for (const HeldScreen& s : HeldScreens())
            if (s.Shows(text)) return true;
        return false;
    }
};

// Packs the encoded record into a string so that one comparison covers the whole record, including
// bytes beyond the current length of a text.
std::string Bytes(const PartRecord& r) {
    const RecordBytes b = EncodeRecord(r);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(FormOverDatabase, ExistingPartOpensOnQuantityAsAnAdjustment) {
    FormOverDatabase f;
    f.checks.Add([&] {
        ExpectScreenMatchesGolden(f.console, "editor_existing_part");
        EXPECT_EQ(f.console.Text(21, 1, 7), "F3 Save") << "the key bar as drawn";
        // Row 14 is Quantity, and column 50 is where the adjustment is typed; the quantity itself
        // stands at column 35.
        EXPECT_EQ(f.console.CursorRow(), 14);
        EXPECT_EQ(f.console.CursorColumn(), 50);
        EXPECT_EQ(f.console.CursorShape(), CursorNormal);
    });
    const std::int16_t h = f.Edit(StoredNumber("SPR-10"), 2, {Checkpoint, F10});
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(f.Unwritten()) << "F10 with nothing changed writes nothing";
}

TEST(FormOverDatabase, AdjustByMinusFiveAndSave) {
    FormOverDatabase f;
    // The highlight goes in as 1, so the 2 that comes back must have been set by the save. F10
    // then leaves without a question, since the save left nothing pending.
    const std::int16_t h = f.Edit(StoredNumber("SPR-10"), 1, {"-5", F3, F10});
    EXPECT_EQ(h, 2) << "SavePart's position";
    PartRecord expected = Spring();
    expected.Qty = 7;
    expected.LastModified.Assign(SaveDate());
    const std::vector<PartRecord> records = f.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Bytes(records[1]), Bytes(expected));
    // The day is padded with a blank to two places, which keeps the date at 11 characters.
    EXPECT_EQ(records[1].LastModified.Str(), " 1-Mar-2026");
    EXPECT_EQ(Bytes(records[0]), Bytes(ThreeParts()[0]));
    EXPECT_TRUE(f.Held("Part Number SAVED"));
}

TEST(FormOverDatabase, NothingWrittenWhenNothingChangedOrTheSaveWasDeclined) {
    // Different ways to end with the record as it was: no edit, an edit that amounts to nothing
    // (12 + 0 is 12, and "q" reads as 0), a declined question, or a change thrown away with F1.
    const struct {
        const char* name;
        std::vector<Key> keys;
    } cases[] = {
        {"F3 unchanged", {F3, F10}},
        {"Enter through Cost and Price unchanged", {Enter, Enter, Enter, F10}},
        {"adjustment of 0", {"0", Enter, F3, F10}},
        {"a letter as adjustment", {"q", F3, F10}},
        {"changed, then N at the prompt", {"-5", F10, "n"}},
        {"delete answered N", {F5, "n", F10}},
        {"delete answered Enter", {F5, Enter, F10}},
        {"Clear/Cancel after a change", {"+3", F1, F10}},
    };
    // A new fixture per case gives each one an untouched file and an empty list of held screens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormOverDatabase f;
        // The keys are in a vector while Type takes a braced list, so they are queued one by one;
        // Edit cannot be used here for the same reason.
        for (const Key& k : c.keys) f.console.Type({k});
        std::int16_t h = 2;
        RunUntilEnd([&] { EditPart(StoredNumber("SPR-10"), h); });
        EXPECT_TRUE(f.console.ScriptDone());
        EXPECT_EQ(h, 2);
        EXPECT_TRUE(f.Unwritten());
        EXPECT_FALSE(f.Held("Part Number SAVED"));
        EXPECT_EQ(WindowDepth, 1);
    }
}

TEST(FormOverDatabase, LeavingWithAChangeAndAnsweringYesSaves) {
    FormOverDatabase f;
    f.checks.Add([&] { EXPECT_EQ(f.console.Text(19, 20, 26), " Save This Item ?  [Y/N] Y"); });
    // "+8" makes 12 into 20 when the first Up ends the entry. The two Ups lead from Quantity (row
    // 14) over Minimum Qty (13) to Location (12). Enter at the question accepts the Y already
    // shown.
    const std::int16_t h = f.Edit(StoredNumber("SPR-10"), 1, {"+8", Up, Up, "loose", F10, Checkpoint, Enter});
    EXPECT_EQ(h, 2);
    PartRecord expected = Spring();
    expected.Qty = 20;
    expected.Location.Assign("LOOSE");
    expected.LastModified.Assign(SaveDate());
    EXPECT_EQ(Bytes(f.Records()[1]), Bytes(expected));
}

TEST(FormOverDatabase, NewPartWithOnlyItsNumber) {
    FormOverDatabase f;
    f.checks.Add([&] {
        EXPECT_EQ(f.console.CursorRow(), 8) << "a new number moves on to Description";
    });
    // The leading blanks are dropped and the letters raised, so "  cap-1" is filed as CAP-1. It is
    // appended as record 3 although it sorts to position 2.
    const std::int16_t h = f.Edit(Blanks16, 3, {"  cap-1", Enter, Checkpoint, F3, F10});
    EXPECT_EQ(h, 2) << "BOLT-M6, CAP-1, SPR-10, WASHER";
    const std::vector<PartRecord> records = f.Records();
    ASSERT_EQ(records.size(), 4u);
    PartRecord expected = MakePart({.number = "CAP-1", .lastModified = SaveDate()});
    EXPECT_EQ(Bytes(records[3]), Bytes(expected));
    // The byte comparison takes its minimum from what MakePart fills in; this pins the value 1
    // itself.
    EXPECT_EQ(records[3].MinQty, 1);
    EXPECT_EQ(PartCount, 4);
}

TEST(FormOverDatabase, EnterOnPriceSavesAndTheFormClearsForTheNext) {
    FormOverDatabase f;
    f.checks.Add([&] {
        EXPECT_EQ(f.console.CursorRow(), 7) << "cleared for the next part";
        EXPECT_EQ(f.console.Text(35, 8, 21), std::string(21, ' '));
        EXPECT_EQ(f.console.Text(21, 1, 7), "       ");
    });
    // Enter on the number leads to Description (row 8), and seven PgDn go from there to Cost (row
    // 15). The four Del empty the 0.00 before the new amount is typed. Enter on Price, the last
    // field, saves without F3.
    const std::int16_t h = f.Edit(Blanks16, 1, {"nut", Enter, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn,
                                                Del, Del, Del, Del, ".75", Enter, Del, Del, Del, Del, "1.5", Enter,
                                                Checkpoint, F10});
    EXPECT_EQ(h, 2) << "BOLT-M6, NUT, SPR-10, WASHER";
    const PartRecord saved = f.Records()[3];
    EXPECT_EQ(saved.PartNumber.Str(), StoredNumber("NUT"));
    // The expected amount goes through the same Real48 conversion as the stored one, so the
    // format's rounding cannot cause a difference.
    EXPECT_DOUBLE_EQ(saved.Cost.Value(), Real48::From(0.75).Value());
    EXPECT_DOUBLE_EQ(saved.Price.Value(), Real48::From(1.5).Value());
    EXPECT_EQ(saved.LastModified.Str(), SaveDate());
}

TEST(FormOverDatabase, TypingAnExistingNumberLoadsThatPart) {
    FormOverDatabase f;
    f.checks.Add([&] {
        EXPECT_EQ(f.console.CursorRow(), 14) << "on Quantity";
        EXPECT_EQ(f.console.Text(35, 8, 16), "SPRING 10MM     ");
        EXPECT_EQ(f.console.Text(35, 15, 7), "   1.25");
    });
    // Runs at the second Checkpoint, after F1 has cleared the first part and BOLT-M6 is loaded.
    // With nothing in stock there is nothing to adjust, so the entry is at column 35 instead of
    // 50.
    f.checks.Add([&] {
        EXPECT_EQ(f.console.CursorRow(), 14);
        EXPECT_EQ(f.console.Text(35, 14, 1), "0") << "a quantity of 0 is typed directly";
    });
    const std::int16_t h =
        f.Edit(Blanks16, 3, {"spr-10", Enter, Checkpoint, F1, "bolt-m6", Enter, Checkpoint, F10});
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(f.Unwritten());
}

TEST(FormOverDatabase, MarkDeleted) {
    FormOverDatabase f;
    f.checks.Add([&] {
        EXPECT_EQ(f.console.Text(19, 21, 33), " Delete this Partnumber ? [Y/N] N");
        EXPECT_EQ(f.console.Attr(19, 21), 0x30);
    });
    f.checks.Add([&] {
        EXPECT_EQ(f.console.Text(19, 21, 61), std::string(61, ' ')) << "the question is cleared";
        EXPECT_EQ(f.console.CursorRow(), 7);
    });
    // The question starts at N, so deleting takes an explicit "y". The part is marked, not
    // removed: it keeps its record and its position 3, and PartCount stays at 3.
    const std::int16_t h = f.Edit(StoredNumber("WASHER"), 1, {F5, Checkpoint, "y", Checkpoint, F10});
    EXPECT_EQ(h, 3);
    const PartRecord marked = f.Records()[0];
    EXPECT_EQ(marked.LastModified.Str(), "<D>");
    PartRecord expected = ThreeParts()[0];
    // Copies the marked field whole, with any bytes behind "<D>", so that the comparison below is
    // about the other fields alone.
    expected.LastModified = marked.LastModified;
    EXPECT_EQ(Bytes(marked), Bytes(expected)) << "every other field as it was";
    EXPECT_TRUE(f.Held("Part Number MARKED as DELETED"));
    EXPECT_EQ(PartCount, 3);
}

TEST(FormOverDatabase, DeclinedDeleteGoesBackToThePartNumber) {
    FormOverDatabase f;
    f.checks.Add([&] { EXPECT_EQ(f.console.CursorRow(), 7); });
    // A key that is neither "y" nor "n" declines too. F10 then leaves without asking to save, or
    // the script would not come out even.
    f.Edit(StoredNumber("WASHER"), 1, {F5, "x", Checkpoint, F10});
    EXPECT_TRUE(f.Unwritten());
}

TEST(FormOverDatabase, RenamingKeepsTheRecordUnderTheNewNumber) {
    FormOverDatabase f;
    // PgUp goes to the part number and "Z" overwrites its first character, making ZOLT-M6. The
    // record stays at 2 in the file while its sorted position moves from 1 to 3.
    const std::int16_t h = f.Edit(StoredNumber("BOLT-M6"), 1, {PgUp, "Z", F3, F10});
    EXPECT_EQ(h, 3) << "SPR-10, WASHER, ZOLT-M6";
    const std::vector<PartRecord> records = f.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].PartNumber.Str(), StoredNumber("ZOLT-M6"));
    std::int16_t p = 0;
    // The index must follow the rename as well; a leftover entry would still find the part under
    // its old number.
    EXPECT_FALSE(FindPart(StoredNumber("BOLT-M6"), p));
}

TEST(FormOverDatabase, TheLastOfSeveralSavesWins) {
    FormOverDatabase f;
    // After F3 the form is cleared and waits for another number, so two parts are saved in one
    // run. WASHER's save alone would give position 3; BOLT-M6 comes last and gives 1.
    const std::int16_t h = f.Edit(StoredNumber("WASHER"), 1,
                                  {"+1", F3, "bolt-m6", Enter, "7", F3, F10});
    EXPECT_EQ(h, 1);
    EXPECT_EQ(f.Records()[0].Qty, 101);
    EXPECT_EQ(f.Records()[2].Qty, 7);
}

TEST(FormOverDatabase, FullDatabaseRefusesNewPartsSavedOrDeleted) {
    HeadlessConsole console;
    TempDir dir;
    FormChecks checks;
    FillDatabase(dir.File("PARTFILE.DB"), MaxParts);
    OpenAndLoad(console);
    const std::string before = FileBytes(dir.File("PARTFILE.DB"));
    // The same check is queued twice because the script runs into the limit twice: once with F3 on
    // a new part, once with F5 and "y" on another. The blank after each Checkpoint closes the box.
    checks.Add([&] { EXPECT_NE(console.Row(8).find("Parts File FULL !!  Part NOT SAVED"), std::string::npos); });
    checks.Add([&] { EXPECT_NE(console.Row(8).find("Parts File FULL !!  Part NOT SAVED"), std::string::npos); });
    std::int16_t h = 17;
    console.Type({"extra", Enter, F3, Checkpoint, " ", "gone", Enter, F5, "y", Checkpoint, " ", F10});
    RunUntilEnd([&] { EditPart(Blanks16, h); });
    EXPECT_TRUE(checks.Done());
    EXPECT_TRUE(console.ScriptDone()) << console.Dump();
    // The highlight starts at 17 and still moves to the last position, although neither part was
    // stored.
    EXPECT_EQ(h, MaxParts);
    EXPECT_EQ(PartCount, MaxParts);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), before);

    // an existing part can still be changed
    console.Type({"+1", F3, F10});
    // PartIndex counts from 0 and the highlight from 1, so the first entry must come back as 1.
    RunUntilEnd([&] { EditPart(PartIndex[0].PartNumber.Str(), h); });
    EXPECT_EQ(h, 1);
    EXPECT_NE(FileBytes(dir.File("PARTFILE.DB")), before);
}

// A record from other software: short lower-case texts with bytes the console would act
// on, quantities and money outside the form's ranges, stray bytes beyond the lengths.
PartRecord Foreign() {
    // Starts from a record filled with '#', so that bytes the assignments below do not reach hold
    // something recognisable. A form that tidied them up would fail the byte comparison.
    RecordBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>('#');
    PartRecord r = DecodeRecord(b);
    r.PartNumber.Assign("odd\x07");
    r.Description.Assign("small\r\nthing");
    r.Supplier1.Assign("x");
    r.Supplier2.Assign("");
    r.Comment.Assign("\x08\x08");
    r.Location.Assign("b");
    // The form accepts quantities from 0 to 9999 and money up to 9999.99, so these four values
    // could not have been typed into it.
    r.Qty = 20000;
    r.MinQty = -3;
    r.Cost = Real48::From(12000.5);
    r.Price = Real48::From(1e30);
    r.LastModified.Assign("yesterday");
    return r;
}

TEST(FormOverDatabase, ForeignRecordOpensAndIsOnlyChangedWhereEdited) {
    FormOverDatabase f({Foreign()});
    f.checks.Add([&] {
        EXPECT_EQ(f.console.bells, 0) << "its bell byte is shown, not rung";
        EXPECT_EQ(f.console.CursorRow(), 14);
        // The quantity takes five cells instead of four, which pushes the prompt one to the right:
        // "Adj." starts at column 44, not 43.
        EXPECT_EQ(f.console.Text(35, 14, 15), "20000    Adj. \xC2\xB1");
        // 0xBA is the double vertical line of the right border. Text that ran past its field, or a
        // carriage return that was acted on, would disturb it.
        for (int row = 7; row <= 17; ++row) EXPECT_EQ(f.console.Char(80, row), 0xBA) << row;
        EXPECT_EQ(f.console.Text(1, 17, 1), "║") << "nothing ran onto the next row";
    });
    // through every field with Enter: nothing is changed, so the save writes nothing
    f.Edit("odd\x07", 1, {Checkpoint, PgUp, Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter,
                          Enter, F10});
    // PgUp and ten Enters pass through the whole form: nine lead from row 7 to row 16, and the
    // tenth is the save on Price. Values outside the ranges must get through unrefused as long as
    // they are not edited.
    EXPECT_TRUE(f.Unwritten());
    EXPECT_EQ(f.console.bells, 0);

    // typing a new Minimum Qty changes that field and nothing else
    f.Edit("odd\x07", 1, {Up, Del, Del, Del, Del, "5", F3, F10});
    // The out-of-range quantity and money, the lower-case texts and the control bytes must all
    // survive this save.
    PartRecord expected = Foreign();
    expected.MinQty = 5;
    expected.LastModified.Assign(SaveDate());
    EXPECT_EQ(Bytes(f.Records()[0]), Bytes(expected));
}

}  // namespace

// A part number changed to one another part has is refused wherever the form saves: the
// box at the form's error row, the form as typed, the cursor back on the number, and no
// second part of that number in the file. The user corrects the number or leaves.
TEST(FormOverDatabase, ANumberAlreadyOnFileIsNeverSavedTwice) {
    // The second and third case leave with F10 and "n", because the refused number is still a
    // pending change and brings up the save question.
    struct Case {
        const char* what;
        std::vector<Key> saveKeys;   // from the part number, as typed
        std::vector<Key> thenKeys;   // after the box: corrected or left
        const char* renamedTo;       // BOLT-M6's number in the file afterwards
    } cases[] = {
        {"F3, then corrected", {F3}, {"nut-m6", F3, F10}, "NUT-M6"},
        {"Y to the save question, then left", {F10, "y"}, {F10, "n"}, "BOLT-M6"},
        {"the save of the deleted mark, then left", {F5, "y"}, {F10, "n"}, "BOLT-M6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormOverDatabase f;
        // Runs while the box is up: heading in row 16, message in row 18.
        f.checks.Add([&] {
            // The form's error box, its top edge at row 15.
            EXPECT_EQ(f.console.Row(15).find("Error"), std::string::npos);
            EXPECT_NE(f.console.Row(16).find("Error"), std::string::npos);
            EXPECT_NE(f.console.Row(18).find("Part Number already on File !!"), std::string::npos);
        });
        // Runs after Enter has closed the box. Row 20 is where the save question stands and row 21
        // the delete question; both must be blank again.
        f.checks.Add([&] {
            EXPECT_EQ(f.console.CursorRow(), 7) << "back on the part number";
            EXPECT_EQ(f.console.Text(35, 7, 16), "WASHER          ") << "as typed";
            EXPECT_EQ(f.console.Text(19, 20, 61), std::string(61, ' ')) << "no question left";
            EXPECT_EQ(f.console.Text(19, 21, 61), std::string(61, ' '));
        });
        // Typing overwrites, and BOLT-M6 is one character longer than "washer". The trailing blank
        // wipes out the 6 that would otherwise remain.
        std::vector<Key> keys = {PgUp, "washer "};
        keys.insert(keys.end(), c.saveKeys.begin(), c.saveKeys.end());
        keys.insert(keys.end(), {Checkpoint, Enter, Checkpoint});
        keys.insert(keys.end(), c.thenKeys.begin(), c.thenKeys.end());
        f.console.Type({});
        for (const Key& k : keys) f.console.Type({k});
        std::int16_t highlight = 1;
        const ProgramResult end = RunUntilEnd([&] { EditPart(StoredNumber("BOLT-M6"), highlight); });
        EXPECT_EQ(end.code, -1);
        EXPECT_TRUE(f.checks.Done());
        EXPECT_TRUE(f.console.ScriptDone()) << f.console.Dump();
        const std::vector<PartRecord> records = f.Records();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].PartNumber.Str(), StoredNumber("WASHER"));
        EXPECT_EQ(Bytes(records[0]), Bytes(ThreeParts()[0])) << "the part that has the number is untouched";
        EXPECT_EQ(records[2].PartNumber.Str(), StoredNumber(c.renamedTo));
        // In the F5 case the refusal must also keep the deletion mark out of the file.
        EXPECT_NE(records[2].LastModified.Str(), "<D>");
    }
}
