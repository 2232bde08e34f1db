#include "database/save_part.h"

#include "database/journal.h"
#include "platform/files/change_counter.h"
#include "platform/files/change_watch.h"
#include "platform/files/file_lock.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/host/program_end.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

// The write as one unit: re-open, take the record as stored (for the journal; a new
// part has none), write the record, close (which commits it to disk). A Retry at any
// step starts again from the re-open. The stored record is taken once, before the first
// write: a write or close that failed may already have put the new record in the file.
// Once the record has been written, Abort at any later step (its commit, or a step of a
// try again after a failed commit) still journals it (`journal`) before the program ends:
// the record is in the file, so its lines are too.
template <typename Journal>
void WriteAndCommit(std::uint16_t recordNo, PartRecord* stored, Journal journal) {
    bool taken = stored == nullptr;
    bool written = false;
    // One file operation checked: true to go on, false when the user chose Retry.
    const auto step = [&written, &journal](auto operation) {
        if (IoStep(operation) == IoAnswer::Abort) {
            if (written) journal();
            EndProgram(0);
        }
        return LastIoResult == IoAnswer::Ok;
    };
    for (;;) {
        if (!step([] { DosReset(DatabaseFile, PartRecordSize); })) continue;
        if (!taken && !step([recordNo, stored] { ReadRecordInto(DatabaseFile, recordNo, *stored); })) continue;
        taken = true;
        if (!step([recordNo] { WriteRecord(recordNo); })) continue;
        written = true;
        if (!step([] { DosClose(DatabaseFile); })) continue;
        return;
    }
}

// True when a record of the file other than `except` holds the part number: every record
// of the file is read, those other runs have added since this run read it included.
bool NumberOnFile(const ShortText<16>& number, std::int64_t except, std::int64_t records) {
    RecordBytes bytes{};
    for (std::int64_t r = 0; r < records; ++r) {
        if (r == except) continue;
        RetryOrEndProgram([r, &bytes] { ReadRecordBytesFrom(DatabaseFile, r, bytes); });
        if (PartNumberOf(bytes).Str() == number.Str()) return true;
    }
    return false;
}

void ShowConfirmation(bool deleted) {
    OpenWindow(24, 15, 57, 17, Brown);
    DrawFrame(24, 15, 57, 17);
    DrawShadow(24, 15, 57, 17);
    ConTextColor(Yellow);
    const std::uint16_t previous = SwapCursorShape(CursorHidden);
    WriteAt(Justify(deleted ? "Part Number MARKED as DELETED" : "Part Number SAVED", 32, JustifyMode::Centre), 2, 2);
    // No key is awaited: the box stays up for the length of the chime.
    SuccessChime();
    SetCursorShape(previous);
    CloseWindow();
}

}  // namespace

std::int16_t SavePart(std::int16_t position) {
    ReservePartIndex();
    // A position outside the index can only mean a part that is not in it.
    if (position < 0 || position > PartCount) position = PartCount;
    const bool deleted = CurrentPart.LastModified == DeletedMark;

    // A full database takes no new part, not even one marked deleted before it was
    // ever saved: the index never holds more than MaxParts entries.
    if (PartCount >= MaxParts && position == PartCount) {
        ShowError("Parts File FULL !!  Part NOT SAVED", 5);
        return PartCount;
    }
    const bool existing = position < PartCount;
    // A new part, or a part given another number, is numbered under the append lock: the
    // file's real end is found and its number checked against every record of the file,
    // so that no two runs ever give one number to two records.
    const bool numbering = !existing || PartIndex[position].PartNumber.Str() != CurrentPart.PartNumber.Str();
    std::int64_t records = PartCount;
    if (numbering) {
        HoldRange(AppendLock, false);
        RetryOrEndProgram([] { DosReset(DatabaseFile, PartRecordSize); });
        records = DosFileSize(DatabaseFile);
        const bool taken = NumberOnFile(CurrentPart.PartNumber, existing ? PartIndex[position].RecordNo : -1, records);
        const bool full = !taken && !existing && records >= MaxParts;
        if (taken || full) {
            ReleaseRange(AppendLock);
            if (taken)
                ShowError("Part Number already on File !!", 15);
            else
                ShowError("Parts File FULL !!  Part NOT SAVED", 5);
            return -1;
        }
    }
    if (!existing) {
        PartIndex[position].RecordNo = static_cast<std::uint16_t>(records);
        PartIndex[position].IndexPos = 0;
        ++PartCount;
        if (FreeSpace >= PartRecordSize) FreeSpace -= PartRecordSize;   // never below 0
    }
    PartIndex[position].PartNumber = CurrentPart.PartNumber;

    PartRecord stored;
    // Every write of record bytes under the write lock; the change counter tells the other
    // runs once the record is in the file.
    HoldRange(WriteLock, false);
    // The journal's lines of the record as written: after the database's commit, never
    // telling of a change the database does not hold.
    const auto journal = [&stored, existing] {
        std::vector<JournalEntry> entries;
        AddSaveEntries(existing ? &stored : nullptr, CurrentPart, false, false, entries);
        WriteJournalOrTell(entries);
    };
    WriteAndCommit(PartIndex[position].RecordNo, existing ? &stored : nullptr, journal);
    std::uint64_t counter = 0;
    const bool counted = AdvanceChangeCounter(counter);
    ReleaseRange(WriteLock);
    NoteOwnChange(counted, counter);
    if (numbering) ReleaseRange(AppendLock);
    // Opened again for what follows; the record is committed, so an Abort here journals it.
    for (;;) {
        const IoAnswer answer = IoStep([] { DosReset(DatabaseFile, PartRecordSize); });
        if (answer == IoAnswer::Abort) {
            journal();
            EndProgram(0);
        }
        if (answer == IoAnswer::Ok) break;
    }
    journal();

    if (PartCount > 1) SortIndex(0, PartCount - 1);
    std::int16_t found = 0;
    if (!FindPart(CurrentPart.PartNumber.Str(), found)) {
        ShowError("Data Base Corrupted!!", 5);
        EndProgram(0);
    }
    ShowConfirmation(deleted);
    return static_cast<std::int16_t>(found + 1);
}
