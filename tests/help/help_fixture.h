#pragma once
// What the help tests share: a calling screen with its own key bars, and a picture of
// the screen taken at the moment a page waits for its key.

#include "platform/console/console.h"
#include "support/headless.h"

#include <cstdint>
#include <string>

namespace bt {

// The screen as it stood when the program first waited for a key after
// SnapshotAtNextKeyRead: the console's snapshot of that wait.
struct PageShot {
    bool taken = false;
    std::uint16_t cells[ScreenCells];
    ConsoleState console;
};

// Takes the picture at the next key wait (the headless console must exist).
void SnapshotAtNextKeyRead(PageShot& shot);
// Puts the picture's cells back into the cell memory, so that the console's readers
// and the golden comparison see the page as it was shown.
void PutBack(const PageShot& shot);

// A calling screen: bars on rows 1 and 25, a patterned body, attribute 0x1E, the
// cursor at (5, 7) in the given shape.
void DrawCallingScreen(std::uint16_t cursorShape);
// Empty when the screen, attribute, window, cursor, window depth and the shape given are
// back as DrawCallingScreen left them; else what is not (see ScreenBeneath).
std::string CallingScreenNotBack(std::uint16_t cursorShape);

}  // namespace bt

using bt::CallingScreenNotBack;
using bt::DrawCallingScreen;
using bt::PageShot;
using bt::PutBack;
using bt::SnapshotAtNextKeyRead;
