#include "database/cleanup.h"

#include "database/database_lock.h"
#include "database/journal.h"
#include "database/look_only.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_replacement.h"
#include "platform/host/program_end.h"
#include "platform/files/side_files.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The copy is written in blocks of about this size, not record by record.
constexpr std::size_t CopyBlockBytes = 64 * 1024;

// The copy being made; removed on every way out before it takes the database's place.
FileReplacement copy;

// One file operation, repeated while the user answers Retry; Abort removes the copy and
// ends the program, leaving the database as it was.
template <typename Operation>
void UntilDone(Operation operation) {
    if (RetryUntilDone(operation)) return;
    AbandonReplacement(copy);
    EndProgram(0);
}

// A count, over whatever longer count a copy made before showed there.
void WriteCount(long count, int column, int row) {
    std::string text = std::to_string(count);
    text.resize(std::max<std::size_t>(text.size(), 5), ' ');
    WriteAt(text, column, row);
}

struct Counts {
    long retained = 0;
    long removed = 0;
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    std::vector<JournalEntry> purged;   // a purge line for each part removed
};

// The unmarked records of the whole database file, in its own order (not only the
// records in the index), into the copy.
void CopyRecords(Counts& counts) {
    counts.retained = 0;
    counts.removed = 0;
    counts.purged.clear();
    WriteCount(0, counts.column, counts.row);
    WriteCount(0, counts.column, counts.row + 1);
    UntilDone([] { DosReset(DatabaseFile, PartRecordSize); });
    std::vector<std::uint8_t> block;
    block.reserve(CopyBlockBytes + PartRecordSize);
    // The retained count shows the records the copy really holds: it goes up as each
    // block is written, not as records are gathered for it.
    long written = 0;
    const auto flush = [&block, &written, &counts] {
        if (block.empty()) return;
        UntilDone([&block] { WriteReplacement(copy, block.data(), block.size()); });
        written += static_cast<long>(block.size() / PartRecordSize);
        WriteCount(written, counts.column, counts.row);
        block.clear();
    };
    for (std::int64_t n = 0;; ++n) {
        bool atEnd = false;
        UntilDone([&atEnd] { atEnd = DosEof(DatabaseFile); });
        if (atEnd) break;
        UntilDone([n] { ReadRecordFrom(DatabaseFile, n); });
        if (MarkedDeleted(CurrentPart)) {
            ++counts.removed;
            AddPurgeEntry(CurrentPart, counts.purged);
            WriteCount(counts.removed, counts.column, counts.row + 1);
        } else {
            const RecordBytes bytes = EncodeRecord(CurrentPart);
            block.insert(block.end(), bytes.begin(), bytes.end());
            ++counts.retained;
            if (block.size() >= CopyBlockBytes) flush();
        }
    }
    flush();
    ConEndOfCount();
    UntilDone([] { DosClose(DatabaseFile); });
}

// Makes the copy, whole and committed to disk. False when it must not be made because
// the database's group cannot be kept (the box has said so).
bool MakeCommittedCopy(Counts& counts) {
    for (;;) {
        BeginResult begun = BeginResult::Failed;
        UntilDone([&begun] {
            begun = BeginReplacement(copy, HostPath(DatabasePath), CleanUpCopyExtension);
        });
        if (begun == BeginResult::GroupNotKept) {
            ShowError("Can NOT keep the Database's Group !! NO \"CLEANUP\"", 10);
            return false;
        }
        CopyRecords(counts);
        if (IoStep([] { CommitReplacement(copy); }) == IoAnswer::Abort) {
            AbandonReplacement(copy);
            EndProgram(0);
        }
        // A failed commit may have lost pages that a second commit would not report:
        // the copy is made again from the start.
        if (LastIoResult == IoAnswer::Ok && !copy.mustRebuild) return true;
        AbandonReplacement(copy);
    }
}

}  // namespace

namespace {
void CleanUpAlone();
}  // namespace

void CleanUpDatabase() {
    if (RefusedAsLookOnly(10)) return;
    // In a sticky directory only the database's owner may put the cleaned copy in its
    // place: told before any work starts.
    if (!MayRenameOver(HostPath(DatabasePath))) {
        ShowError("NOT the Database's Owner !! NO \"CLEANUP\"", 10);
        return;
    }
    // The file is replaced: nobody else may be in it meanwhile.
    if (!AloneForCleanUp(10)) return;
    CleanUpAlone();
    EndAloneUse();
}

namespace {

void CleanUpAlone() {
    OpenWindow(21, 6, 60, 18, Blue);
    DrawFrame(21, 6, 60, 18);
    DrawShadow(21, 6, 60, 18);
    ClearCommandBars();
    ConWindow(22, 6, 59, 18);
    ConTextColor(Yellow);
    // The box takes no typing.
    const std::uint16_t previousCursor = SwapCursorShape(CursorHidden);
    WriteAt(Justify("Cleaning Up Database", 38, JustifyMode::Centre), 1, 2);
    WriteAt("Stock Records Retained : ", 5, 5);
    Counts counts;
    GetCursorPos(counts.column, counts.row);
    WriteAt("Stock Records Removed  : ", 5, 6);
    WriteAt("0", counts.column, counts.row);
    WriteAt("0", counts.column, counts.row + 1);

    // Room for a whole copy of the database beside it.
    if (FreeSpace < static_cast<std::int32_t>(PartCount) * PartRecordSize) {
        ShowError("Disk Full !! Can NOT \"CLEANUP\" Database", 10);
        SetCursorShape(previousCursor);
        CloseWindow();
        return;
    }

    if (!MakeCommittedCopy(counts)) {
        SetCursorShape(previousCursor);
        CloseWindow();
        return;
    }

    // The database as it was stays beside it as the backup, the purged parts with it.
    UntilDone([] { KeepBackup(copy.target, BesideFile(copy.target, "BAK")); });
    // The copy takes the database's name in one step: at every moment either the old or
    // the new database is there under that name, so no crash can lose the parts. The
    // lock moves to the copy first, so that no second run finds the new file unlocked.
    LockReplacement(copy.fd);
    UntilDone([] { InstallReplacement(copy); });
    ReleaseReplacedLock();
    // The journal follows the database's change, never goes before it.
    WriteJournalOrTell(counts.purged);

    // Only now is the cleanup done: a program ended while "Done !" shows must find it so.
    WriteAt(Justify("Done !", 38, JustifyMode::Centre), 1, 8);
    SuccessChime();
    // The count is capped as the measured figure is, so it cannot overflow.
    FreeSpace = static_cast<std::int32_t>(
        std::min<std::int64_t>(2147483647, std::int64_t{FreeSpace} + std::int64_t{counts.removed} * PartRecordSize));

    LoadIndex(false);

    ConGotoXY(1, 12);
    ConSetAttr(TextAttr(Black, Cyan));
    ConClrEol();
    ConWrite(Justify(" Press any key to continue ", 38, JustifyMode::Centre));
    ReadKeyCode();
    SetCursorShape(previousCursor);
    CloseWindow();
}

}  // namespace

void ResetCleanUpForTest() {
    AbandonReplacement(copy);
    copy = FileReplacement{};
}
