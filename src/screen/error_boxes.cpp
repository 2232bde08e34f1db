#include "screen/error_boxes.h"

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <string>

std::int16_t LastIoResult = 0;

const char* IoErrorText(int code) {
    switch (code) {
        case 2: return "File NOT Found";
        case 3: return "Path NOT Found";
        case 4: return "Too Many Open Files";
        case 5: return "File Access Denied";
        case 15: return "Invalid Drive Number";
        case 100: return "Disk Read Error";
        case 101: return "Disk Write Error";
        case 102: return "File NOT Assigned";
        case 103: return "FIle NOT Opened";
        case 104: return "File NOT Opened for Input";
        case 105: return "File NOT Opened for Output";
        case 111: return "Disk Full, Change Disk";
        case 112: return "Printer OFF LINE ?";
        case 113: return "Check Printer";
        case 150: return "Disk is Write Protected";
        case 151: return "UnKnown Unit";
        case 152: return "Drive or Printer NOT Ready";
        case 156: return "Disk Seek Error";
        case 157: return "Unknown Media Type";
        case 159: return "Printer Out of Paper";
        case 160: return "Drive or Printer Write Fault";
        case 161: return "Device Read Fault";
        case 162: return "Hardware Failure";
        case 163: return "File Name Too Long";
        default: return "UnKnown Error";
    }
}

void ShowError(std::string_view message, int row) {
    // Longer messages would not fit the screen; none of the program's do.
    if (message.size() > 72) message = message.substr(0, 72);
    const int w = message.size() < 27 ? 27 : static_cast<int>(message.size());
    const int left = (72 - w) / 2 + 3;
    const int right = left + w + 3;
    const int bottom = row + 6;
    OpenWindow(left, row, right, bottom, Green);
    ClearCommandBars();
    DrawFrame(left, row, right, bottom);
    DrawShadow(left, row, right, bottom);
    ConWindow(left, row, right - 1, bottom);
    ConTextColor(Red);
    const std::uint16_t previous = SwapCursorShape(CursorHidden);
    WriteAt("Error", w / 2, 2);
    WriteAt(Justify(message, w + 3, 'C'), 2, 4);
    ConGotoXY(2, 6);
    ConSetAttr(TextAttr(Yellow, Blue));
    ConClrEol();
    ErrorBuzz();
    ConWrite(Justify(" Press any key to continue ", w + 3, 'C'));
    ReadKeyCode();
    CloseWindow();
    SetCursorShape(previous);
}

std::int16_t CheckIoError(bool allowRetry, std::int16_t code) {
    int e = DosIoResult();
    if (code != 0) e = code;
    if (e == 0) return IoOk;
    const std::string message = IoErrorText(e);
    OpenWindow(16, 14, 65, 20, Green);
    ClearCommandBars();
    DrawFrame(16, 14, 65, 20);
    DrawShadow(16, 14, 65, 20);
    ConWindow(17, 14, 64, 20);
    ConTextColor(Red);
    const std::uint16_t previous = SwapCursorShape(CursorHidden);
    ConGotoXY(1, 2);
    ConWriteChar(7);
    ConWrite(Justify("Error", 50, 'C'));
    ConGotoXY(1, 4);
    ConWrite(Justify(message, 50, 'C'));
    ConGotoXY(1, 6);
    ConSetAttr(TextAttr(Yellow, LightGrey));
    ConClrEol();
    if (allowRetry) {
        WriteAt(" A", 18, 6);
        WriteAt(" R", 28, 6);
        ConTextColor(Black);
        WriteAt("bort ", 20, 6);
        WriteAt("etry ", 30, 6);
    } else {
        WriteAt(" A", 26, 6);
        ConTextColor(Black);
        WriteAt("bort ", 28, 6);
    }
    std::int16_t result = IoOk;
    while (result == IoOk) {
        KeyCode k = ReadKeyCode();
        if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 'a' + 'A');
        if (k == 'A')
            result = IoAbort;
        else if (allowRetry && k == 'R')
            result = IoRetry;
    }
    CloseWindow();
    SetCursorShape(previous);
    return result;
}
