#include "database/cleanup.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <algorithm>
#include <string>

namespace {

// "temp.db" beside the database; for a database that is itself named so (names are
// matched without regard to case) another name, so the copy never overwrites it.
std::string CopyName() {
    const std::string name = DatabaseDir + "temp.db";
    return DosSameFile(name, DatabasePath) ? DatabaseDir + "temp.tmp" : name;
}

void WriteCount(long count, int column, int row) { WriteAt(std::to_string(count), column, row); }

}  // namespace

void CleanUpDatabase() {
    OpenWindow(21, 6, 60, 18, Blue);
    DrawFrame(21, 6, 60, 18);
    DrawShadow(21, 6, 60, 18);
    ClearCommandBars();
    ConWindow(22, 6, 59, 18);
    ConTextColor(Yellow);
    // The box takes no typing.
    const std::uint16_t previousCursor = SwapCursorShape(CursorHidden);
    WriteAt(Justify("Cleaning Up Database", 38, 'C'), 1, 2);
    WriteAt("Stock Records Retained : ", 5, 5);
    std::uint8_t countColumn = 0;
    std::uint8_t countRow = 0;
    GetCursorPos(countColumn, countRow);
    WriteAt("Stock Records Removed  : ", 5, 6);
    WriteCount(0, countColumn, countRow);
    WriteCount(0, countColumn, countRow + 1);

    // Room for a whole copy of the database beside it.
    if (FreeSpace < static_cast<std::int32_t>(PartCount) * PartRecordSize) {
        ShowError("Disk Full !! Can NOT \"CLEANUP\" Database", 10);
        SetCursorShape(previousCursor);
        CloseWindow();
        return;
    }

    RecordFile copy;
    DosAssign(copy, CopyName());
    RetryOrEndProgram([&copy] { DosRewrite(copy, PartRecordSize); });
    RetryOrEndProgram([] { DosReset(DatabaseFile, PartRecordSize); });

    long retained = 0;
    long removed = 0;
    // The whole file is copied, not only the records in the index, in its own order.
    for (std::int64_t n = 0;; ++n) {
        bool atEnd = false;
        RetryOrEndProgram([&atEnd] { atEnd = DosEof(DatabaseFile); });
        if (atEnd) break;
        RetryOrEndProgram([n] { ReadRecordFrom(DatabaseFile, n); });
        if (MarkedDeleted(CurrentPart)) {
            ++removed;
            WriteCount(removed, countColumn, countRow + 1);
        } else {
            RetryOrEndProgram([&copy, retained] { WriteRecordTo(copy, retained); });
            ++retained;
            WriteCount(retained, countColumn, countRow);
        }
    }

    // The copy is committed to disk (closing a written file does) before it takes the
    // database's name in one step: at every moment either the old or the new database
    // is there under that name, so no crash can lose the parts.
    RetryOrEndProgram([] { DosClose(DatabaseFile); });
    RetryOrEndProgram([&copy] { DosClose(copy); });
    RetryOrEndProgram([&copy] { DosRename(copy.name, DatabasePath); });

    // Only now is the cleanup done: a program ended while "Done !" shows must find it so.
    WriteAt(Justify("Done !", 38, 'C'), 1, 8);
    SuccessChime();
    // The count is capped as the measured figure is, so it cannot overflow.
    FreeSpace = static_cast<std::int32_t>(
        std::min<std::int64_t>(2147483647, std::int64_t{FreeSpace} + std::int64_t{removed} * PartRecordSize));

    LoadIndex(false);

    ConGotoXY(1, 12);
    ConSetAttr(TextAttr(Black, Cyan));
    ConClrEol();
    ConWrite(Justify(" Press any key to continue ", 38, 'C'));
    ReadKeyCode();
    SetCursorShape(previousCursor);
    CloseWindow();
}
