/*
 * Builds the modal message boxes, each of which opens a window, waits for a key and closes the
 * window again before returning. ShowError and AskInBox size their box to the text through
 * OpenMessageBox, while ShowIoError uses a fixed box and turns the key into an IoAnswer. File
 * operations reach ShowIoError through CheckIoError, and IoStep leaves the answer in LastIoResult.
 */
#include "screen/error_boxes.h"

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "screen/field_editor.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <algorithm>
#include <string>

// Shared by all callers of IoStep and overwritten by each step, so it tells only of the latest
// one; ShowIoError itself does not set it.
IoAnswer LastIoResult = IoAnswer::Ok;

// Returns string literals, so the result is never null and need not be freed.
const char* IoErrorText(DosError code) {
    switch (code) {
        case DosError::FileNotFound: return "File NOT Found";
        case DosError::PathNotFound: return "Path NOT Found";
        case DosError::TooManyOpenFiles: return "Too Many Open Files";
        case DosError::AccessDenied: return "File Access Denied";
        case DosError::InvalidDrive: return "Invalid Drive Number";
        case DosError::DiskRead: return "Disk Read Error";
        case DosError::DiskWrite: return "Disk Write Error";
        case DosError::FileNotAssigned: return "File NOT Assigned";
        case DosError::FileNotOpen: return "FIle NOT Opened";
        case DosError::NotOpenForInput: return "File NOT Opened for Input";
        case DosError::NotOpenForOutput: return "File NOT Opened for Output";
        case DosError::DiskFull: return "Disk Full, Change Disk";
        case DosError::PrinterOffLine: return "Printer OFF LINE ?";
        case DosError::CheckPrinter: return "Check Printer";
        case DosError::WriteProtected: return "Disk is Write Protected";
        case DosError::UnknownUnit: return "UnKnown Unit";
        case DosError::NotReady: return "Drive or Printer NOT Ready";
        case DosError::SeekError: return "Disk Seek Error";
        case DosError::UnknownMedia: return "Unknown Media Type";
        case DosError::OutOfPaper: return "Printer Out of Paper";
        case DosError::WriteFault: return "Drive or Printer Write Fault";
        case DosError::ReadFault: return "Device Read Fault";
        case DosError::HardwareFailure: return "Hardware Failure";
        case DosError::NameTooLong: return "File Name Too Long";
        default: return "UnKnown Error";
    }
}

namespace {

// Opens the green box of a message `w` wide (at least 27) whose top edge is at `row`,
// centred on the screen, with the console's window inside it.
void OpenMessageBox(int w, int row) {
    // The box is w + 4 columns wide and 7 rows high. A width of 27 gives columns 25 to 55, and the
    // widest message, 72, gives 3 to 78.
    const int left = (72 - w) / 2 + 3;
    const int right = left + w + 3;
    const int bottom = row + 6;
    OpenWindow(left, row, right, bottom, Green);
    ClearCommandBars();
    DrawFrame(left, row, right, bottom);
    DrawShadow(left, row, right, bottom);
    ConWindow(left, row, right - 1, bottom);
}

}  // namespace

void ShowError(std::string_view message, int row) {
    // Longer messages would not fit the screen; none of the program's do.
    if (message.size() > 72) message = message.substr(0, 72);
    // 27 is the length of the " Press any key to continue " line, which must fit even under a
    // short message.
    const int w = message.size() < 27 ? 27 : static_cast<int>(message.size());
    OpenMessageBox(w, row);
    ConTextColor(Red);
    const std::uint16_t previous = SwapCursorShape(CursorHidden);
    WriteAt("Error", w / 2, 2);
    WriteAt(Justify(message, w + 3, JustifyMode::Centre), 2, 4);
    ConGotoXY(2, 6);
    ConSetAttr(TextAttr(Yellow, Blue));
    ConClrEol();
    // The buzz runs through its delays before it returns, so the prompt appears only after the
    // sound.
    ErrorBuzz();
    ConWrite(Justify(" Press any key to continue ", w + 3, JustifyMode::Centre));
    ReadKeyCode();
    CloseWindow();
    SetCursorShape(previous);
}

bool AskInBox(std::string_view message, std::string_view question) {
    if (message.size() > 68) message = message.substr(0, 68);
    // AskYesNo writes 7 characters, the default letter and one blank after it, which makes 9. A
    // question of 12 characters counts as 21 and starts at column 2 + (30 - 21) / 2 = 6. Only the
    // message is cut, so a question must keep to 63 characters for the box to stay within 72.
    const std::size_t asked = question.size() + 9;   // " [Y/N] N"
    const int w = static_cast<int>(std::max<std::size_t>({message.size(), asked, 27}));
    OpenMessageBox(w, 14);
    ConTextColor(Yellow);
    WriteAt(Justify(message, w + 3, JustifyMode::Centre), 2, 3);
    WriteAt(std::string(question), 2 + (w + 3 - static_cast<int>(asked)) / 2, 5);
    // AskYesNo tells whether the default stood, not whether the answer was yes, hence the reversed
    // result.
    const bool no = AskYesNo('N');
    CloseWindow();
    return !no;
}

IoAnswer ShowIoError(bool allowRetry, DosError e) {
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
    ConWrite(Justify("Error", 50, JustifyMode::Centre));
    ConGotoXY(1, 4);
    ConWrite(Justify(message, 50, JustifyMode::Centre));
    ConGotoXY(1, 6);
    ConSetAttr(TextAttr(Yellow, LightGrey));
    ConClrEol();
    if (allowRetry) {
        // Each word is written in two parts so that its key letter stays yellow and the rest is
        // black: " A" fills columns 18 and 19, and "bort " goes on at 20.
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
    IoAnswer result = IoAnswer::Ok;
    // Ok stands for no answer yet, so it is never returned from here. Other keys are passed over,
    // R among them when Retry is not offered.
    while (result == IoAnswer::Ok) {
        KeyCode k = ReadKeyCode();
        if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 'a' + 'A');
        if (k == 'A')
            result = IoAnswer::Abort;
        else if (allowRetry && k == 'R')
            result = IoAnswer::Retry;
    }
    CloseWindow();
    SetCursorShape(previous);
    return result;
}
