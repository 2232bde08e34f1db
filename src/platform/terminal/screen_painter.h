#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// The bytes that bring a terminal from the picture it shows to a new one.
//
// The terminal keeps what it was last sent; the painter remembers that picture and sends
// only the cells that differ: the cursor is moved only where a run of changed cells
// starts (CSI y;x H, or CSI x G on the same row; a short unchanged gap inside a run is
// rewritten when that is cheaper than a move), the colours are changed only when the
// attribute changes (one SGR with just what changed), nothing is erased, and the cursor
// is placed and shaped last. With 24-bit or 256 colours, where a colour change is long,
// the picture may instead be written colour by colour (every changed run in one colour, then
// the next), whichever takes fewer bytes. Pure: the bytes go into a string, the caller
// writes them.

#include "platform/terminal/cell_style.h"
#include "platform/console/console.h"

#include <cstdint>
#include <string>

// Where the 80 x 25 screen stands in the terminal window: its top left corner is at
// terminal column left + 1, row top + 1; a window of 24 rows leaves out one screen row
// (hiddenRow, 1-based; 0: none), the rows below it moving up by one, and a cursor on
// that row is hidden.
struct ScreenPlace {
    int left = 0, top = 0;
    int hiddenRow = 0;
    bool operator==(const ScreenPlace&) const = default;
};

// Where the screen stands in a window of cols x rows (at least 80 x 24): centred, or at
// its top left; at 24 rows without its row 24, the bar of row 25 on the window's last
// row (every screen keeps only frame, shadow or blanks on row 24).
ScreenPlace PlaceInWindow(int cols, int rows, bool topLeft);

// What the terminal shows, as far as the painter knows.
struct ShownScreen {
    bool known = false;                 // false: the next picture is painted whole
    std::uint16_t cells[ScreenCells] = {};
    int attr = -1;                      // the terminal's current attribute; -1: not known
    int curX = 0, curY = 0;             // the terminal's cursor, 1-based; 0: not known
    ShownCursor cursor;
    ScreenPlace place;                  // where the picture it holds stands
};

// Forgets everything about the terminal (after a resize, a stop, a notice): the next
// picture clears it and is painted whole.
void ForgetShownScreen(ShownScreen& shown);

// The picture the program wants on the terminal: the cell memory (char | attr << 8),
// the cursor (absolute, 1-based) and its PC shape, and where the screen stands in the
// window. A picture in a new place is painted whole.
struct ScreenPicture {
    const std::uint16_t* cells;
    int curX, curY;
    std::uint16_t cursorShape;
    ScreenPlace place{};
};

// Appends to `out` the bytes that turn what `shown` holds into `picture`, and records
// the new picture in `shown`. Appends nothing when nothing differs.
void PaintScreen(ShownScreen& shown, const ScreenPicture& picture, const PaintStyle& style,
                 std::string& out);
