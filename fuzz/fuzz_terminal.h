#pragma once
// A stand-in for the terminal the fuzz targets paint for: it takes the bytes the screen
// painter sends, acts on the escape sequences the painter uses (and nothing else), and
// keeps the glyph every screen cell shows. After every picture it must show exactly
// the glyphs of the cell memory, so that no byte of a record can reach the terminal as
// anything but its glyph: not as a control byte, and not as the start of an escape
// sequence either, however well formed.

#include "platform/terminal/cell_style.h"
#include "platform/console/console.h"

#include <array>
#include <cstdint>
#include <string>

struct FuzzTerminal {
    // The bytes shown in each cell, packed (a UTF-8 character is at most four bytes and
    // holds no zero byte); 0x20 after the screen is cleared.
    std::array<std::uint32_t, ScreenCells> glyphs{};
    int x = 0, y = 0;                               // the cursor, 1-based; 0: not known
    bool wrapPending = false;                       // written in the last column
};

// Takes the painter's bytes; a message saying what was wrong with them, empty when
// nothing was.
std::string FeedTerminal(FuzzTerminal& terminal, const std::string& bytes, const PaintStyle& style);

// A message naming the first cell whose glyph differs from the cell memory's character
// (blanks of any kind look alike), empty when the terminal shows the cells.
std::string CheckTerminalShows(const FuzzTerminal& terminal, const std::uint16_t* cells, const PaintStyle& style);
