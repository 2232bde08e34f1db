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

// What the terminal shows, as far as the painter knows.
struct ShownScreen {
    bool known = false;                 // false: the next picture is painted whole
    std::uint16_t cells[ScreenCells] = {};
    int attr = -1;                      // the terminal's current attribute; -1: not known
    int curX = 0, curY = 0;             // the terminal's cursor, 1-based; 0: not known
    ShownCursor cursor;
};

// Forgets everything about the terminal (after a resize, a stop, a notice): the next
// picture clears it and is painted whole.
void ForgetShownScreen(ShownScreen& shown);

// The picture the program wants on the terminal: the cell memory (char | attr << 8),
// the cursor (absolute, 1-based) and its PC shape.
struct ScreenPicture {
    const std::uint16_t* cells;
    int curX, curY;
    std::uint16_t cursorShape;
};

// Appends to `out` the bytes that turn what `shown` holds into `picture`, and records
// the new picture in `shown`. Appends nothing when nothing differs.
void PaintScreen(ShownScreen& shown, const ScreenPicture& picture, const PaintStyle& style,
                 std::string& out);
