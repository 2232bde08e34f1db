#include "help/information.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/host/self_size.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

constexpr std::uint8_t BoxAttr = TextAttr(White, Blue);
constexpr std::uint8_t BottomAttr = TextAttr(Black, Cyan);

// A size in bytes as the screen shows it; a file that cannot be measured shows 0.
std::string Bytes(std::int64_t size) { return std::to_string(size < 0 ? 0 : size) + " bytes"; }

// The program's own size: "BRANTOK.EXE" in the current directory, or else the file the
// running program was started from.
std::int64_t ProgramBytes() {
    const std::int64_t size = DosFileBytes("BRANTOK.EXE");
    return size >= 0 ? size : SelfExecutableBytes();
}

}  // namespace

std::string FreeSpaceText(std::int32_t bytes) {
    // The running count can only be taken below zero by an invalid drive or a disk that
    // filled up; either way nothing is left.
    const std::int64_t b = bytes < 0 ? 0 : bytes;
    std::int64_t tenths;
    const char* unit;
    if (b > 1000000) {
        tenths = (b * 10 + 512000) / 1024000;
        unit = " Megabytes";
    } else {
        tenths = (b * 10 + 512) / 1024;
        unit = " Kbytes";
    }
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit;
}

void ShowInformation() {
    const std::uint16_t previousCursor = SwapCursorShape(CursorHidden);
    OpenWindow(1, 1, 80, 25, Magenta);
    const std::int64_t databaseBytes = DosFileBytes(DatabasePath);
    const std::int64_t programBytes = ProgramBytes();

    ConWindow(11, 5, 70, 22);
    ConSetAttr(BoxAttr);
    ConClrScr();
    DrawFrame(11, 5, 70, 22);
    DrawShadow(11, 5, 70, 22);
    // Inside the frame's right edge, so that clearing a row to its end spares it.
    ConWindow(11, 5, 69, 22);
    WriteAt(Justify("Corvandel - BRANTOK Inventory Program", 60, JustifyMode::Centre), 2, 3);
    WriteAt("Program Name   : BRANTOK.EXE", 13, 6);
    WriteAt("Version        : 1.5", 13, 7);
    WriteAt("Author         : Arvenko", 13, 8);
    WriteAt("Program Size   : " + Bytes(programBytes), 13, 9);
    WriteAt("Database Drive : " + std::string(1, DatabaseDrive) + ":", 13, 10);
    WriteAt("Database Name  : " + DatabaseName + DatabaseExt, 13, 11);
    WriteAt("DataBase Size  : " + Bytes(databaseBytes), 13, 12);
    WriteAt("Total Records  : " + std::to_string(PartCount), 13, 13);
    WriteAt("Free DB Space  : " + FreeSpaceText(FreeSpace), 13, 14);

    ConSetAttr(BottomAttr);
    ConGotoXY(2, 17);
    ConClrEol();
    WriteAt(Justify("Press any key to return to Main Menu", 60, JustifyMode::Centre), 2, 17);

    ReadKeyCode();
    CloseWindow();
    SetCursorShape(previousCursor);
}
