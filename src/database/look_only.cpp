#include "database/look_only.h"

#include "database/open_database.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/host/program_end.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

LookOnlyReason reason = LookOnlyReason::None;
bool told = false;

}  // namespace

void EnterLookOnly(LookOnlyReason why) {
    if (why == LookOnlyReason::None || reason != LookOnlyReason::None) return;
    reason = why;
    const bool reopen = FileMode != FileModeReadOnly && DosIsOpen(DatabaseFile);
    FileMode = FileModeReadOnly;
    // What is open stays open, for reading only from now on.
    if (reopen) {
        DosReset(DatabaseFile, DatabaseFile.recordSize);
        DosIoResult();
    }
}

bool LookOnly() { return reason != LookOnlyReason::None; }
LookOnlyReason LookOnlyWhy() { return reason; }

const char* LookOnlyText(LookOnlyReason why) {
    switch (why) {
        case LookOnlyReason::None: return "";
        case LookOnlyReason::MayNotWrite: return "You may Read this Database but NOT Write it";
        case LookOnlyReason::ReadOnlyDisk: return "The Disk of this Database is READ ONLY";
        case LookOnlyReason::NoLocks: return "This Disk takes NO Locks: Sharing is NOT Safe";
        case LookOnlyReason::LockFileNotOurs: return "The Database's Lock File is NOT Ours";
        case LookOnlyReason::NotStockDatabase: return "This File is NOT a Stock Database";
    }
    return "";
}

void TellLookOnly() {
    if (!LookOnly() || told) return;
    told = true;
    OpenWindow(14, 8, 67, 16, Blue);
    DrawFrame(14, 8, 67, 16);
    DrawShadow(14, 8, 67, 16);
    ConTextColor(Yellow);
    const std::uint16_t previous = SwapCursorShape(CursorHidden);
    WriteAt(Justify("Database Opened to LOOK ONLY", 52, JustifyMode::Centre), 2, 2);
    ConTextColor(White);
    WriteAt(Justify(LookOnlyText(reason), 52, JustifyMode::Centre), 2, 4);
    WriteAt(Justify("Nothing can be Saved, Deleted or Cleaned Up", 52, JustifyMode::Centre), 2, 5);
    ConGotoXY(2, 7);
    ConSetAttr(TextAttr(Black, Cyan));
    ConWrite(Justify(" Press any key to continue ", 52, JustifyMode::Centre));
    KeyCode key;
    {
        const ConLeaveKeyScope leave(LeaveKey::F10);   // also from behind a too-small window's notice
        key = ReadKeyCode();
    }
    SetCursorShape(previous);
    CloseWindow();
    if (key == KeyF10) EndProgram(0);
}

bool RefusedAsLookOnly(int row) {
    if (!LookOnly()) return false;
    ShowError("File is READ ONLY !!", row);
    return true;
}

void ResetLookOnlyForTest() {
    reason = LookOnlyReason::None;
    told = false;
}
