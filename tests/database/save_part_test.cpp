// Saving and marking deleted: append or rewrite, the commit, the re-sort and the returned
// position, the full database, the confirmation box, and faults at every step.

#include "database/csv.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "database/save_part.h"
#include "platform/console/console.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/disk_limit.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>


namespace {

// The file order is deliberately unsorted: record numbers are MU 0, ALPHA 1, ZETA 2, while index
// positions are ALPHA 0, MU 1, ZETA 2. Mixing up the two would therefore rewrite the wrong record.
std::vector<PartRecord> ThreeParts() { return {MakePart("MU"), MakePart("ALPHA"), MakePart("ZETA")}; }

// Saves CurrentPart at `position` as the form does, catching an end of the program.
struct SaveOutcome {
    // No save returns -1, so this value remains when the program ends before SavePart returns. An
    // end code of -1 likewise means that the program did not end.
    std::int16_t result = -1;
    ProgramResult end{-1, false};
};
SaveOutcome Save(std::int16_t position) {
    SaveOutcome o;
    o.end = RunUntilEnd([&] { o.result = SavePart(position); });
    return o;
}

// Gives the zero-based index position, or -1 when the part is not found. Finding a part also reads
// it into CurrentPart, so tests call this first and then edit the fields they want to save.
std::int16_t PositionOf(const std::string& number) {
    std::int16_t p = -1;
    return FindPart(StoredNumber(number), p) ? p : static_cast<std::int16_t>(-1);
}

}  // namespace

TEST(SavePart, AChangedPartIsRewrittenInPlace) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    OpenAndLoad(console);
    const std::int32_t free = FreeSpace;
    const std::int16_t p = PositionOf("MU");
    ASSERT_EQ(p, 1);
    CurrentPart.Qty = 42;
    CurrentPart.LastModified.Assign(SaveDate());
    RecordScreensAtKeyReads(console);
    const SaveOutcome o = Save(p);
    EXPECT_EQ(o.end.code, -1);
    EXPECT_EQ(o.result, 2);
    EXPECT_EQ(PartCount, 3);
    EXPECT_EQ(FreeSpace, free);
    std::vector<PartRecord> expected = ThreeParts();
    expected[0].Qty = 42;
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));
    EXPECT_EQ(CurrentPart.Qty, 42) << "re-read from the file";
    EXPECT_TRUE(DosIsOpen(DatabaseFile)) << "open again after the commit";

    // The confirmation box, up for the length of the chime and no longer.
    const ScreenShot s = ScreenShowing("Part Number SAVED");
    EXPECT_EQ(s.Text(24, 15, 34), "╔════════════════════════════════╗");
    EXPECT_EQ(s.Text(24, 17, 34), "╚════════════════════════════════╝");
    EXPECT_EQ(s.Text(25, 16, 32), Justify("Part Number SAVED", 32, JustifyMode::Centre) + std::string(8, ' '));
    EXPECT_EQ(s.Attr(33, 16), 0x6E);
    EXPECT_EQ(s.Attr(24, 15), 0x6F);
    EXPECT_EQ(s.Attr(58, 16), 0x08) << "shadow";
    EXPECT_EQ(console.tones, (std::vector<std::pair<unsigned, std::uint64_t>>{{1000, 75}, {800, 75}, {1000, 75}}));
    EXPECT_EQ(console.nowMs, 625u) << "three tones and 400 ms of silence";
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(console.Row(16), std::string(80, ' '));
    EXPECT_TRUE(console.ScriptDone()) << "no key awaited";
}

TEST(SavePart, ANewPartInAnEmptyDatabase) {
    HeadlessConsole console;
    TempDir dir;
    OpenAndLoad(console);
    const std::int32_t free = FreeSpace;
    CurrentPart = MakePart("FIRST");
    // A position equal to PartCount stands for a new part; in an empty database that is 0.
    const SaveOutcome o = Save(PartCount);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(PartCount, 1);
    EXPECT_EQ(FreeSpace, free - 115);
    EXPECT_EQ(PartIndex[0].RecordNo, 0);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes({MakePart("FIRST")}));
}

TEST(SavePart, NewPartsAreAppendedAndSortedIntoPlace) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    OpenAndLoad(console);
    struct Case {
        const char* number;
        std::int16_t result;
    } cases[] = {{"BETA", 2}, {"AAA", 1}, {"ZZZ", 6}, {"NU", 5}};
    std::vector<PartRecord> expected = ThreeParts();
    for (const Case& c : cases) {
        CurrentPart = MakePart(c.number);
        // The file grows in the order of saving; only the index is sorted, so the expected bytes
        // are never reordered.
        expected.push_back(CurrentPart);
        EXPECT_EQ(Save(PartCount).result, c.result) << c.number;
    }
    EXPECT_EQ(PartCount, 7);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));
    for (int i = 1; i < PartCount; ++i) EXPECT_LT(ComparePartNumbers(PartIndex[i - 1].PartNumber, PartIndex[i].PartNumber), 0);
}

TEST(SavePart, RenamingMovesThePart) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    OpenAndLoad(console);
    const std::int16_t p = PositionOf("ALPHA");
    ASSERT_EQ(p, 0);
    CurrentPart.PartNumber.Assign(StoredNumber("ZULU"));
    // With ALPHA gone the order is MU, ZETA, ZULU, so the part moves from position 0 to 2 and the
    // result is 3.
    EXPECT_EQ(Save(p).result, 3);
    EXPECT_EQ(PartCount, 3);
    EXPECT_EQ(PositionOf("ALPHA"), -1);
    EXPECT_EQ(PositionOf("ZULU"), 2);
    std::vector<PartRecord> expected = ThreeParts();
    // The renamed part keeps its record number 1, although its index position has changed.
    expected[1].PartNumber.Assign(StoredNumber("ZULU"));
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));
}

TEST(SavePart, MarkingDeletedKeepsThePartEverywhere) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    OpenAndLoad(console);
    const std::int16_t p = PositionOf("ZETA");
    CurrentPart.LastModified.Assign(DeletedMark);
    RecordScreensAtKeyReads(console);
    EXPECT_EQ(Save(p).result, 3);
    ScreenShowing("Part Number MARKED as DELETED");
    EXPECT_EQ(PartCount, 3);
    // A marked part still counts and can still be found by its number; only its LastModified text
    // has changed.
    EXPECT_EQ(PositionOf("ZETA"), 2);
    std::vector<PartRecord> expected = ThreeParts();
    expected[2].LastModified.Assign(DeletedMark);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));
}

TEST(SavePart, AFullDatabaseRefusesNewPartsOnly) {
    HeadlessConsole console;
    TempDir dir;
    // Leaves room for exactly one more part, so the next save tests the last free place and the
    // one after it the limit.
    FillDatabase(dir.File("PARTFILE.DB"), MaxParts - 1);
    OpenAndLoad(console);
    CurrentPart = MakePart("LAST ONE");
    const std::int16_t result = Save(PartCount).result;
    EXPECT_EQ(result, PositionOf("LAST ONE") + 1);
    // "LAST ONE" sorts before the filled parts, whose numbers start with P, so it takes the first
    // place.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(PartCount, MaxParts);
    const std::string full = FileBytes(dir.File("PARTFILE.DB"));
    ASSERT_EQ(full.size(), 115u * MaxParts);
    const std::int32_t free = FreeSpace;

    // A new part, and a new part marked deleted before it was ever saved: both refused.
    for (const char* mark : {" 1-Mar-2026", "<D>"}) {
        RecordScreensAtKeyReads(console);
        // The refusal box waits for a key, unlike the confirmation box, so the script must supply
        // one.
        console.Type({Enter});
        CurrentPart = MakePart(PartValues{.number = "ONE TOO MANY", .lastModified = mark});
        const SaveOutcome o = Save(PartCount);
        EXPECT_EQ(o.end.code, -1);
        // A refusal returns the count itself, the one-based position of the last part.
        EXPECT_EQ(o.result, MaxParts) << mark;
        EXPECT_EQ(PartCount, MaxParts);
        EXPECT_EQ(FreeSpace, free);
        EXPECT_TRUE(console.ScriptDone());
        const ScreenShot s = ScreenShowing("Parts File FULL !!  Part NOT SAVED");
        EXPECT_EQ(s.Text(22, 5, 1), "╔") << "a box at row 5";
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), full);
        EXPECT_EQ(PositionOf("ONE TOO MANY"), -1);
    }

    // Changing and marking deleted an existing part still work.
    const std::int16_t p = PositionOf("P00007");
    CurrentPart.Qty = 999;
    EXPECT_EQ(Save(p).result, p + 1);
    // No new lookup is needed here: the first save has read the part back into CurrentPart, and
    // its position is unchanged because its number is.
    CurrentPart.LastModified.Assign(DeletedMark);
    EXPECT_EQ(Save(p).result, p + 1);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")).size(), full.size());
    EXPECT_EQ(CurrentPart.Qty, 999);
    EXPECT_TRUE(MarkedDeleted(CurrentPart));
}

// Each file operation of a save failing once. Retry: the file ends as a clean save
// leaves it. Abort: exit code 0 and the file as it was before the failed operation.
TEST(SavePart, EachOperationFailingOnceRetryAndAbort) {
    const std::vector<PartRecord> start = ThreeParts();
    std::vector<PartRecord> saved = start;
    saved.push_back(MakePart(PartValues{.number = "NEW", .qty = 5}));
    struct Fault {
        FileOp op;
        int nth;
        DosError code;
        const char* message;
        bool written;   // the failing operation comes after the record was written
    } faults[] = {
        {FileOp::Open, 1, DosError::WriteProtected, "Disk is Write Protected", false},   // the file's end found
        {FileOp::Read, 2, DosError::ReadFault, "Device Read Fault", false},              // its numbers read
        {FileOp::Open, 2, DosError::NotReady, "Drive or Printer NOT Ready", false},
        {FileOp::Seek, 1, DosError::SeekError, "Disk Seek Error", false},
        {FileOp::Write, 1, DosError::DiskWrite, "Disk Write Error", false},
        {FileOp::Close, 1, DosError::WriteFault, "Drive or Printer Write Fault", true},
        {FileOp::Open, 3, DosError::NotReady, "Drive or Printer NOT Ready", true},
    };
    for (const Fault& f : faults) {
        for (const char* answer : {"r", "a"}) {
            HeadlessConsole console;
            TempDir dir;
            WriteDatabase(dir.File("PARTFILE.DB"), start);
            OpenAndLoad(console);
            FailOnce(console, f.op, f.nth, f.code);
            RecordScreensAtKeyReads(console);
            console.Type({answer});
            CurrentPart = saved.back();
            const SaveOutcome o = Save(PartCount);
            EXPECT_TRUE(FaultFired()) << f.message;
            EXPECT_TRUE(console.ScriptDone()) << f.message;
            const ScreenShot s = ScreenShowing(f.message);
            EXPECT_NE(s.Row(19).find("Retry"), std::string::npos);
            if (answer[0] == 'r') {
                EXPECT_EQ(o.end.code, -1) << f.message;
                EXPECT_EQ(o.result, 3) << f.message;
                EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(saved)) << f.message;
                EXPECT_TRUE(AnyScreenShowed("Part Number SAVED")) << f.message;
            } else {
                EXPECT_EQ(o.end.code, 0) << f.message;
                EXPECT_FALSE(o.end.runtimeError);
                EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(f.written ? saved : start)) << f.message;
                EXPECT_FALSE(DosIsOpen(DatabaseFile));
                // A record in the file has its journal lines, Abort or not; none that is not.
                const std::string journal = FileBytes(dir.File("PARTFILE.JNL"));
                EXPECT_EQ(journal.find(",add,NEW,Part Number,,NEW\r\n") != std::string::npos, f.written)
                    << f.message << ": " << journal;
            }
        }
    }
}

// The commit fails and Retry is chosen; then a step of the second try fails and Abort is
// chosen. The record of the first try is already in the file, so its lines are journaled.
TEST(SavePart, AbortOnTheTryAfterAFailedCommitStillJournalsTheRecord) {
    const std::vector<PartRecord> start = ThreeParts();
    std::vector<PartRecord> saved = start;
    saved.push_back(MakePart(PartValues{.number = "NEW", .qty = 5}));
    struct Second {
        FileOp op;
        const char* message;
    } seconds[] = {
        {FileOp::Open, "Drive or Printer NOT Ready"},   // the re-open
        {FileOp::Write, "Disk Write Error"},            // the write again
        {FileOp::Close, "Drive or Printer Write Fault"},   // the commit again
    };
    for (const Second& second : seconds) {
        HeadlessConsole console;
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), start);
        OpenAndLoad(console);
        FailOnce(console, FileOp::Close, 1, DosError::WriteFault);
        // While the first box waits, the second fault is planned (its count starts anew).
        const DosError code = second.op == FileOp::Open    ? DosError::NotReady
                              : second.op == FileOp::Write ? DosError::DiskWrite
                                                           : DosError::WriteFault;
        BeforeNextKeyRead([&console, second, code] { FailOnce(console, second.op, 1, code); });
        console.Type({"r", "a"});
        CurrentPart = saved.back();
        const SaveOutcome o = Save(PartCount);
        EXPECT_TRUE(FaultFired()) << second.message;
        EXPECT_EQ(o.end.code, 0) << second.message;
        EXPECT_TRUE(AnyScreenShowed(second.message));
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(saved)) << second.message;
        const std::string journal = FileBytes(dir.File("PARTFILE.JNL"));
        EXPECT_NE(journal.find(",add,NEW,Part Number,,NEW\r\n"), std::string::npos) << second.message << ": " << journal;
    }
}

// A step of a changed part's save failing once, then Retry: the journal tells the change
// from the record as it stood before the save, even when the failed step came after the
// new record had reached the file.
TEST(SavePart, ARetriedSaveJournalsTheChangeFromTheOldRecord) {
    for (const FileOp op : {FileOp::Write, FileOp::Close}) {
        HeadlessConsole console;
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
        OpenAndLoad(console);
        const std::int16_t p = PositionOf("MU");
        CurrentPart.Qty = 42;
        FailOnce(console, op, 1, DosError::WriteFault);
        console.Type({"r"});
        EXPECT_EQ(Save(p).end.code, -1);
        EXPECT_TRUE(FaultFired());
        std::vector<CsvRow> rows;
        int faultLine = 0;
        ASSERT_TRUE(ReadCsv(FileBytes(dir.File("PARTFILE.JNL")), ',', rows, faultLine));
        ASSERT_EQ(rows.size(), 2u) << static_cast<int>(op);
        EXPECT_EQ(std::vector<std::string>(rows[1].fields.begin() + 2, rows[1].fields.end()),
                  (std::vector<std::string>{"change", "MU", "Qty", std::to_string(ThreeParts()[0].Qty), "42"}))
            << static_cast<int>(op);
    }
}

// Finding the part again reads it; no box covers that read, so its failure is fatal,
// after the record is already on disk.
TEST(SavePart, AFailedReadWhenFindingThePartAgainIsFatalButTheSaveStands) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    OpenAndLoad(console);
    // The first three reads are the part numbers of the file, checked before the write.
    FailOnce(console, FileOp::Read, 4, DosError::ReadFault);
    CurrentPart = MakePart("NEW");
    const SaveOutcome o = Save(PartCount);
    EXPECT_TRUE(o.end.runtimeError);
    EXPECT_EQ(o.end.code, 161);
    std::vector<PartRecord> expected = ThreeParts();
    expected.push_back(MakePart("NEW"));
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));
}

// A file-size limit stands in for a full disk.
TEST(SavePart, AFullDiskLosesNoPart) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk;
    WriteDatabase(dir.File("PARTFILE.DB"), ThreeParts());
    const std::string before = FileBytes(dir.File("PARTFILE.DB"));
    OpenAndLoad(console);
    // The file holds 345 bytes and the limit is 395, so only 50 of the 115 bytes of a fourth
    // record fit. This forces a write that can stop partway, and Retry must not leave that
    // fragment in front of the full record.
    disk.Set(115 * 3 + 50);
    RecordScreensAtKeyReads(console);
    console.Type({"r"});
    BeforeNextKeyRead([] {
        // Room is made while the box waits; Retry then saves.
        SetFileSizeLimit(RLIM_INFINITY);
    });
    CurrentPart = MakePart("NEW");
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), before);
    const SaveOutcome o = Save(PartCount);
    ScreenShowing("Disk Write Error");
    EXPECT_EQ(o.end.code, -1);
    std::vector<PartRecord> expected = ThreeParts();
    expected.push_back(MakePart("NEW"));
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(expected));

    // Aborted on a full disk: the file as it was, with no partial record.
    disk.Set(115 * 3 + 50);
    const std::string four = FileBytes(dir.File("PARTFILE.DB"));
    console.Type({"a"});
    CurrentPart = MakePart("NEWER");
    EXPECT_EQ(Save(PartCount).end.code, 0);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), four);
}
