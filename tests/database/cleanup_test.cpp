// The cleanup: its box and counts, the copy without the marked records, the replacement
// in one step, the reload, the space test, and faults at every file operation.

#include "database/cleanup.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/disk_limit.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Ten parts, three of them marked, one with the mark further in (kept).
std::vector<PartRecord> TenParts() {
    std::vector<PartRecord> parts;
    for (int i = 0; i < 10; ++i) {
        // The numbers run down from N20 to N11, so the file order is the reverse of the sorted
        // order and an index left in file order would fail ExpectIndexDescribes.
        PartValues v{.number = "N" + std::to_string(20 - i), .qty = i};
        // Marked are N19, N16 and N11: one near the start, one in the middle and the last record
        // of the file. Seven of the ten are kept, which is the 7 and 3 the box tests expect.
        if (i == 1 || i == 4 || i == 9) v.lastModified = "<D>";
        if (i == 6) v.lastModified = " <D>";
        parts.push_back(MakePart(v));
    }
    return parts;
}

// A line of the box: the text centred in 38 columns as written, blanks after it.
std::string BoxLine(const std::string& text) {
    // The justified line must not be longer than 38 characters: the subtraction below is unsigned,
    // and a longer line would ask for a string of enormous length.
    const std::string line = Justify(text, 38, JustifyMode::Centre);
    return line + std::string(38 - line.size(), ' ');
}

// The keys are queued before the cleanup starts, one for each wait it will come to; the default
// Enter answers the closing "Press any key". In the tests below a code of -1 is a cleanup that
// returned to its caller, 0 a program ended by Abort.
ProgramResult CleanUp(HeadlessConsole& console, std::initializer_list<Key> keys = {Enter}) {
    console.Type(keys);
    return RunUntilEnd([] { CleanUpDatabase(); });
}

// Takes the records in file order, as they should be after the cleanup. Each index entry must lead
// to the record with its own number, and neighbours must be in ascending order. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectIndexDescribes(const std::vector<PartRecord>& file) {
    ASSERT_EQ(PartCount, static_cast<std::int16_t>(file.size()));
    for (int i = 0; i < PartCount; ++i) {
        // Tested with ASSERT because RecordNo is the subscript into the vector on the next line.
        ASSERT_LT(PartIndex[i].RecordNo, file.size());
        EXPECT_EQ(PartIndex[i].PartNumber.Str(), file[PartIndex[i].RecordNo].PartNumber.Str());
        if (i > 0) {
            EXPECT_LE(ComparePartNumbers(PartIndex[i - 1].PartNumber, PartIndex[i].PartNumber), 0);
        }
    }
}

}  // namespace

TEST(CleanUpDatabase, TheBoxCountsAndTheNewDatabase) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenAndLoad(console);
    // A round figure far above the 10 * 115 = 1150 bytes the room test asks for, so the cleanup
    // goes ahead and the gain can be checked exactly at the end.
    FreeSpace = 1000000;
    const std::int32_t free = FreeSpace;
    InitScreen();
    // Set before the cleanup so that the check after it can tell that the same shape is in force
    // again.
    SetCursorShape(CursorInsert);
    RecordScreensAtKeyReads(console);
    const ProgramResult end = CleanUp(console);
    EXPECT_EQ(end.code, -1);
    EXPECT_TRUE(console.ScriptDone());

    // The last screen recorded at a key read is the finished box, waiting for the key that closes
    // it.
    const ScreenShot s = ScreensAtKeyReads().back();
    // The frame stands in columns 21 and 60, which leaves columns 22 to 59 inside: the 38 columns
    // BoxLine fills.
    EXPECT_EQ(s.Text(21, 6, 1), "╔");
    EXPECT_EQ(s.Text(60, 18, 1), "╝");
    EXPECT_EQ(s.Attr(21, 6), 0x1F);
    EXPECT_EQ(s.Attr(61, 7), 0x08) << "shadow";
    // The mask keeps the background bits of the attribute; the foreground of a blank cell does not
    // show.
    EXPECT_EQ(s.Attr(1, 1) & 0x70, 0x60) << "command bars blanked";
    EXPECT_EQ(s.Text(22, 7, 38), BoxLine("Cleaning Up Database"));
    // The title has 20 characters, so centring leaves (38 - 20) / 2 = 9 blanks and its first
    // letter is in column 22 + 9 = 31.
    EXPECT_EQ(s.Attr(31, 7), 0x1E);
    EXPECT_EQ(s.Text(26, 10, 27), "Stock Records Retained : 7 ");
    EXPECT_EQ(s.Text(26, 11, 27), "Stock Records Removed  : 3 ");
    EXPECT_EQ(s.Text(22, 13, 38), BoxLine("Done !"));
    EXPECT_EQ(s.Text(22, 17, 38), BoxLine(" Press any key to continue "));
    EXPECT_EQ(s.Attr(22, 17), 0x30);
    EXPECT_EQ(s.Attr(59, 17), 0x30);
    EXPECT_EQ(s.Attr(60, 17), 0x1F) << "the frame";
    EXPECT_EQ(console.tones, (std::vector<std::pair<unsigned, std::uint64_t>>{{1000, 75}, {800, 75}, {1000, 75}}));
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_EQ(Console.cursorShape, CursorInsert);

    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(parts)));
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));
    // Each removed record gives back its 115 bytes: 3 * 115 = 345.
    EXPECT_EQ(FreeSpace, free + 3 * 115);
    ExpectIndexDescribes(Unmarked(parts));
    // The cleanup closes the database before the rename and the reload opens it again, so the
    // program can go on working with it.
    EXPECT_TRUE(DosIsOpen(DatabaseFile));
}

TEST(CleanUpDatabase, TheCountsAsTheyRun) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), TenParts());
    OpenAndLoad(console);
    // A fault on the seventh read holds the box while it shows the counts so far: the
    // parts removed as they are read, the parts retained as the copy holds them (none
    // yet: they go to it a block at a time).
    FailOnce(console, FileOp::Read, 7, DosError::DiskRead);
    RecordScreensAtKeyReads(console);
    // The "r" answers the disk error box with Retry; the Enter closes the cleanup box at the end.
    CleanUp(console, {"r", Enter});
    // The screen is looked up by its message, since the last one recorded is the finished box with
    // the final counts.
    const ScreenShot s = ScreenShowing("Disk Read Error");
    EXPECT_EQ(s.Text(26, 10, 27), "Stock Records Retained : 0 ");
    // Each record is one read, so six records are in when the seventh read fails. Of these the
    // second and the fifth are marked; the third marked one is the tenth record and is not yet
    // counted.
    EXPECT_EQ(s.Text(26, 11, 27), "Stock Records Removed  : 2 ");
    EXPECT_EQ(s.Text(22, 13, 38), std::string(38, ' ')) << "not done yet";
}

TEST(CleanUpDatabase, NothingMarkedAllMarkedAndEmpty) {
    struct Case {
        const char* what;
        std::vector<PartRecord> parts;
        const char* retained;
        const char* removed;
    };
    std::vector<PartRecord> allMarked = TenParts();
    for (PartRecord& r : allMarked) r.LastModified.Assign("<D>");
    const Case cases[] = {
        {"nothing marked", Unmarked(TenParts()), "7", "0"},
        {"all marked", allMarked, "0", "10"},
        {"empty", {}, "0", "0"},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), c.parts);
        OpenAndLoad(console);
        RecordScreensAtKeyReads(console);
        EXPECT_EQ(CleanUp(console).code, -1) << c.what;
        const ScreenShot s = ScreensAtKeyReads().back();
        // A count of one digit has its terminator at [1] and needs a blank to fill the 27 columns
        // compared; "10" fills them by itself.
        EXPECT_EQ(s.Text(26, 10, 27), std::string("Stock Records Retained : ") + c.retained + (c.retained[1] ? "" : " "));
        EXPECT_EQ(s.Text(26, 11, 27), std::string("Stock Records Removed  : ") + c.removed + (c.removed[1] ? "" : " "));
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(c.parts))) << c.what;
        ExpectIndexDescribes(Unmarked(c.parts));
        // No pass is made when nothing was kept. Otherwise the lookup comes first, because the
        // mark is then tested in CurrentPart.
        for (int i = 0; i < PartCount; ++i) {
            std::int16_t p = 0;
            ASSERT_TRUE(FindPart(PartIndex[i].PartNumber.Str(), p));
            EXPECT_FALSE(MarkedDeleted(CurrentPart)) << c.what;
        }
    }
}

TEST(CleanUpDatabase, TheWholeFileIsCopiedNotOnlyTheIndexedRecords) {
    HeadlessConsole console;
    TempDir dir;
    // Four records more than the index can hold, so the last four are in the file but not in the
    // index. A copy made from the index would lose them.
    std::vector<PartRecord> parts = GeneratedParts(MaxParts + 4, 10);
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    // A trailing partial record is not a record.
    WriteFileBytes(dir.File("PARTFILE.DB"), FileBytes(dir.File("PARTFILE.DB")) + "partial");
    OpenAndLoad(console);
    ASSERT_EQ(PartCount, MaxParts);
    FreeSpace = 5000000;
    CleanUp(console);
    const std::vector<PartRecord> kept = Unmarked(parts);
    ASSERT_EQ(parts.size() - kept.size(), 300u);
    // The seven bytes of "partial" are gone too, as the copy holds whole records only.
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(kept));
    // With 300 records removed the rest fit the index, so PartCount is now the count of the whole
    // file.
    EXPECT_EQ(PartCount, static_cast<std::int16_t>(kept.size()));
    // 300 * 115 = 34500.
    EXPECT_EQ(FreeSpace, 5000000 + 34500);
}

// The free-space count stays within the figure the drive can report.
TEST(CleanUpDatabase, TheFreeSpaceCountStopsAtItsCap) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), TenParts());
    OpenAndLoad(console);
    // Only 100 below the largest 32-bit signed value, while the three removed records give back
    // 345: a plain addition would overflow.
    FreeSpace = 2147483647 - 100;
    CleanUp(console);
    EXPECT_EQ(FreeSpace, 2147483647);
}

TEST(CleanUpDatabase, TheCopyIsMadeBesideTheDatabaseWhichKeepsItsName) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("Stock"));
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("Stock/parts.db"), parts);
    // Longer than the new copy, which is 7 * 115 = 805 bytes. A copy written over it without
    // emptying it first would end in 195 bytes of "L" and fail the comparison below.
    WriteFileBytes(dir.File("Stock/parts.TMP"), std::string(1000, 'L'));   // left over
    // A DOS path in lower case and without extension has to find "Stock/parts.db" on the host.
    OpenAndLoad(console, "stock\\parts");
    // Static, so that the lambda can reach it without a capture. It would keep its value if the
    // test ran again in the same process, hence the clear.
    static std::string copyPath;
    copyPath.clear();
    console.fileFault = [](FileOp op, const char* host) -> DosError {
        if (op == FileOp::Create) copyPath = host;
        return DosError::None;
    };
    CleanUp(console);
    // The hook is given the resolved path, so the expected one is resolved as well; the two would
    // differ where the temporary directory is itself reached through a link.
    EXPECT_EQ(copyPath, (fs::canonical(dir.path()) / "Stock/parts.TMP").string());
    EXPECT_EQ(FileBytes(dir.File("Stock/parts.db")), Bytes(Unmarked(parts)));
    // Beside the database only its backup, its journal and its lock: no copy is left.
    EXPECT_EQ(FileNames(dir.File("Stock")), (std::set<std::string>{"parts.LCK", "parts.bak", "parts.db", "parts.jnl"}));
    // The directory above holds only "Stock": nothing was made there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A database named temp.db (the copy's name of old) is cleaned like any other.
TEST(CleanUpDatabase, ADatabaseNamedLikeTheCopy) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("temp.db"), parts);
    OpenAndLoad(console, "temp");
    CleanUp(console);
    EXPECT_EQ(FileBytes(dir.File("temp.db")), Bytes(Unmarked(parts)));
    ExpectIndexDescribes(Unmarked(parts));
    // The backup and the journal follow the case of the database's extension; the lock is "LCK"
    // either way.
    EXPECT_EQ(FileNames(dir.path()), (std::set<std::string>{"temp.LCK", "temp.bak", "temp.db", "temp.jnl"}));
}

// The database is never deleted: the committed copy is renamed over it in one step.
TEST(CleanUpDatabase, AtEveryMomentTheOldOrTheNewDatabaseIsThere) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenAndLoad(console);
    static std::string atRename;
    static std::string copyAtRename;
    static int erases;
    erases = 0;
    // The hook runs before the operation is carried out, so at the Rename it sees the disk as it
    // stands just before the replacement.
    console.fileFault = [](FileOp op, const char*) -> DosError {
        if (op == FileOp::Rename) {
            // A relative name is enough, because TempDir makes its directory the current one.
            atRename = FileBytes("PARTFILE.DB");
            copyAtRename = FileBytes("PARTFILE.TMP");
        }
        if (op == FileOp::Erase) ++erases;
        return DosError::None;
    };
    CleanUp(console);
    EXPECT_EQ(erases, 0);
    EXPECT_EQ(atRename, Bytes(parts)) << "the old database stands until the rename";
    EXPECT_EQ(copyAtRename, Bytes(Unmarked(parts))) << "the copy is whole before it";
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(parts)));
}

TEST(CleanUpDatabase, NotEnoughRoomChangesNothing) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenAndLoad(console);
    // One byte short. The test asks for room for all ten records, marked ones included, though the
    // copy would need only seven.
    FreeSpace = 10 * 115 - 1;
    // Counting starts after the load, so its own open and reads do not spoil the zero expected
    // below.
    CountFileOps(console);
    RecordScreensAtKeyReads(console);
    // Any key leaves the message box, and the cleanup then returns as usual: a refusal does not
    // end the program.
    EXPECT_EQ(CleanUp(console, {"x"}).code, -1);
    EXPECT_TRUE(console.ScriptDone());
    const ScreenShot s = ScreenShowing("Disk Full !! Can NOT \"CLEANUP\" Database");
    EXPECT_EQ(s.Text(19, 10, 1), "╔") << "the box at row 10";
    EXPECT_EQ(s.Text(21, 6, 1), "╔") << "over the cleanup box";
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(parts));
    EXPECT_EQ(FileOpsSeen(FileOp::Create) + FileOpsSeen(FileOp::Open) + FileOpsSeen(FileOp::Read), 0);
    EXPECT_EQ(FreeSpace, 10 * 115 - 1);
    EXPECT_EQ(PartCount, 10);
    EXPECT_EQ(WindowDepth, 1);
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP")));

    FreeSpace = 10 * 115;   // exactly enough
    EXPECT_EQ(CleanUp(console).code, -1);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(Unmarked(parts)));
}

// Each file operation of the cleanup failing once. Retry: the database ends as a clean
// cleanup leaves it. Abort: exit code 0, and the database as it was before the failed
// operation: the old one until the rename, the new one after it.
TEST(CleanUpDatabase, EachOperationFailingOnceRetryAndAbort) {
    const std::vector<PartRecord> parts = TenParts();
    const std::string before = Bytes(parts);
    const std::string after = Bytes(Unmarked(parts));
    struct Fault {
        FileOp op;
        // Counted from FailOnce, which is called after the load. The cleanup reads ten records, so
        // read 10 is the last of the old database and read 11 the first of the reload; in the same
        // way open 2 is the reload's.
        int nth;
        DosError code;
        const char* message;
        bool renamed;   // the failing operation comes after the rename
    } faults[] = {
        {FileOp::Create, 1, DosError::WriteProtected, "Disk is Write Protected", false},
        {FileOp::Open, 1, DosError::TooManyOpenFiles, "Too Many Open Files", false},
        {FileOp::Seek, 1, DosError::SeekError, "Disk Seek Error", false},
        {FileOp::Read, 1, DosError::DiskRead, "Disk Read Error", false},
        {FileOp::Read, 10, DosError::ReadFault, "Device Read Fault", false},
        {FileOp::Seek, 2, DosError::SeekError, "Disk Seek Error", false},    // the second record
        {FileOp::Write, 1, DosError::DiskWrite, "Disk Write Error", false},   // the copy's one block
        {FileOp::Close, 1, DosError::HardwareFailure, "Hardware Failure", false},   // the database
        {FileOp::Commit, 1, DosError::HardwareFailure, "Hardware Failure", false},  // the copy's: made again
        {FileOp::Rename, 1, DosError::AccessDenied, "File Access Denied", false},
        {FileOp::Open, 2, DosError::NotReady, "Drive or Printer NOT Ready", true},   // the reload
        {FileOp::Read, 11, DosError::DiskRead, "Disk Read Error", true},
    };
    for (const Fault& f : faults) {
        for (const char* answer : {"r", "a"}) {
            HeadlessConsole console;
            TempDir dir;
            WriteDatabase(dir.File("PARTFILE.DB"), parts);
            OpenAndLoad(console);
            FailOnce(console, f.op, f.nth, f.code);
            RecordScreensAtKeyReads(console);
            // After a Retry the Enter closes the finished box. After an Abort the program ends
            // before that box, so only the Retry branch asks for the script to be used up.
            const ProgramResult end = CleanUp(console, {answer, Enter});
            EXPECT_TRUE(FaultFired()) << f.message;
            ScreenShowing(f.message);
            if (answer[0] == 'r') {
                EXPECT_EQ(end.code, -1) << f.message;
                EXPECT_TRUE(console.ScriptDone()) << f.message;
                EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), after) << f.message;
                ExpectIndexDescribes(Unmarked(parts));
                EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP"))) << f.message;
            } else {
                EXPECT_EQ(end.code, 0) << f.message;
                EXPECT_FALSE(end.runtimeError);
                // For example, a failure at read 11 ends the program with the index not reloaded,
                // but the file is already the new one.
                EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), f.renamed ? after : before) << f.message;
                EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP"))) << "no copy left by an Abort: " << f.message;
            }
        }
    }
}

TEST(CleanUpDatabase, AFullDiskWhileCopyingLosesNoPart) {
    HeadlessConsole console;
    TempDir dir;
    DiskLimit disk;
    const std::vector<PartRecord> parts = TenParts();
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenAndLoad(console);
    // 365 bytes: room for three records and 20 bytes of a fourth, where the seven kept ones need
    // 805. It is set after the database is written and loaded, so that it meets only the cleanup.
    disk.Set(115 * 3 + 20);
    RecordScreensAtKeyReads(console);
    // The disk is still full at the Retry, so the write fails a second time and the "a" answers
    // that second box.
    EXPECT_EQ(CleanUp(console, {"r", "a"}).code, 0);
    ScreenShowing("Disk Write Error");
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(parts));
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.TMP"))) << "the copy goes with the Abort";
}
