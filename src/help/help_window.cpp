/*
 * Supplies the frame, the text writers and the ending that help pages share. OpenHelpWindow comes
 * first, since it sets the inner window from which the writers count rows and columns.
 * CloseHelpPage comes last: it holds the page until a key arrives, then removes the window.
 */
#include "help/help_pages.h"
#include "help/page_parts.h"
#include "platform/console/console.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <string>

// The common frame of every help page: the whole screen but its top and bottom rows,
// so that the calling screen's key bars stay in view.
void OpenHelpWindow() {
    OpenWindow(1, 2, 80, 24, LightGrey);
    DrawFrame(1, 2, 80, 24);
    // Leaving the frame outside the window keeps the ConClrEol below from wiping its right edge.
    ConWindow(2, 2, 79, 23);
    ConSetAttr(HelpBottomAttr);
    ConGotoXY(1, 22);
    ConClrEol();
    WriteAt(Justify("Press any key to return to Previous Screen", 73, JustifyMode::Centre), 1, 22);
}

void WriteHelpTexts(std::initializer_list<HelpText> texts) {
    for (const HelpText& t : texts) {
        ConSetAttr(t.attr);
        WriteAt(t.text, t.column, t.row);
    }
}

void WriteHelpTitle(std::string_view title) {
    ConSetAttr(HelpKeyAttr);
    WriteAt(Justify(title, 78, JustifyMode::Centre), 1, 2);
}

void WriteHelpLegend(int keyColumn, int dashColumn, std::initializer_list<HelpKey> keys) {
    ConSetAttr(HelpKeyAttr);
    for (const HelpKey& k : keys) WriteAt(k.name, keyColumn, k.row);
    for (const HelpKey& k : keys) WriteAt("-", dashColumn, k.row);
}

void WriteHelpCounter(int value, int lastColumn, int row) {
    if (value < 1) return;
    const std::string digits = std::to_string(value);
    ConSetAttr(HelpBodyAttr);
    // Right-aligns the digits: 123 with lastColumn 18 starts at column 16, so "0000" turns into
    // "0123".
    WriteAt(digits, lastColumn - static_cast<int>(digits.size()) + 1, row);
}

void WriteListCounters(int count, int position, int countColumn) {
    if (count <= 0) return;
    WriteHelpCounter(count, countColumn, 19);
    WriteHelpCounter(position, countColumn + 5, 19);
    WriteHelpCounter(count, 18, 19);
    WriteHelpCounter(position, 18, 20);
}

void HideHelpCursor() { SetCursorShape(CursorHidden); }

void CloseHelpPage(bool restoreNormal) {
    // Reading the key here also keeps it from reaching the calling screen as a command.
    ReadKeyCode();
    CloseWindow();
    if (restoreNormal) SetCursorShape(CursorNormal);
}
