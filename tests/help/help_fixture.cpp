/*
 * Draws a patterned screen for a help page to cover, records the cells and console state at the
 * next key wait, and afterwards tells what of that screen did not come back. DrawCallingScreen
 * must run before CallingScreenNotBack, because the comparison reads the picture kept in Caller.
 */
#include "help_fixture.h"

#include "platform/console/console.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "support/screen_beneath.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace bt {

namespace {

std::optional<ScreenBeneath> Caller;   // what DrawCallingScreen drew

}  // namespace

void SnapshotAtNextKeyRead(PageShot& shot) {
    shot.taken = false;
    // The hook keeps this address, so the shot must outlive the next key wait.
    PageShot* pending = &shot;
    HeadlessConsole::Active->atKeyWait = [pending](const Snapshot& wait) {
        std::copy(std::begin(wait.cells), std::end(wait.cells), std::begin(pending->cells));
        pending->console = wait.console;
        pending->taken = true;
        // The hook removes itself last, so later waits cannot overwrite the picture.
        HeadlessConsole::Active->atKeyWait = nullptr;
    };
}

void PutBack(const PageShot& shot) { std::copy(std::begin(shot.cells), std::end(shot.cells), std::begin(ScreenBuffer)); }

void DrawCallingScreen(std::uint16_t cursorShape) {
    InitScreen();
    ConSetAttr(0x6E);
    ConClrScr();
    WriteAt(" F1-Add F2-Search F3-CleanUp F4-Reports F6-Info F9-Help F10-Exit", 1, 1);
    for (int row = 2; row <= 24; ++row) {
        ConSetAttr(static_cast<std::uint8_t>(0x10 + row % 8));
        ConGotoXY(1, row);
        for (int col = 1; col <= 80; ++col) ConWriteChar(static_cast<std::uint8_t>('a' + (row + col) % 26));
    }
    ConSetAttr(0x4F);
    ConGotoXY(1, 25);
    ConClrEol();
    WriteAt(" calling screen's bottom line", 1, 25);
    ConWindow(3, 4, 60, 20);
    ConSetAttr(0x1E);
    ConGotoXY(5, 7);
    SetCursorShape(cursorShape);
    // Taken last, so the window, attribute, cursor and shape set above belong to the picture.
    Caller.emplace();
}

std::string CallingScreenNotBack(std::uint16_t cursorShape) { return Caller->NotBack(cursorShape); }

}  // namespace bt
