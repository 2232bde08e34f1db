#pragma once
// The one model of a terminal, for the painter's tests and the fuzz harness: it takes
// the bytes the painter writes and keeps the cells, colours and cursor a terminal would
// show. It acts on the sequences the painter may send and nothing else; anything else is
// noted in `faults`: every raw control byte, an escape that starts no CSI sequence, an
// unfinished or unknown sequence, malformed UTF-8, a C1 control, a byte above 127 on an
// ASCII terminal or one its character set has no character for, a character written where the cursor is not known or past the last
// column (the painter never lets the terminal wrap), the cursor moved off the screen.
// So no byte of a record can reach the terminal as anything but its glyph.

#include "platform/terminal/locale_charset.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

struct ModelCell {
    char32_t glyph = U' ';
    int fg = -1;      // PC colour 0..15; -1: the terminal's default
    int bg = -1;      // PC colour 0..7; -1: default
    bool blink = false;
    bool bold = false;      // the attributes a terminal without colour is sent
    bool reverse = false;
};

struct TerminalModel {
    Charset charset = Charset::Utf8;   // the terminal's character set
    int cols = 80, rows = 25;
    std::vector<ModelCell> cells = std::vector<ModelCell>(80 * 25);
    int x = 0, y = 0;               // the cursor, 1-based; 0: not known yet
    bool wrapPending = false;       // the last column was written
    int fg = -1, bg = -1;
    bool blink = false;
    bool bold = false, reverse = false;
    bool monochrome = false;        // a terminal without colour: bold (1) and reverse (7)
                                    // are what it is sent; elsewhere they are faults
    bool cursorVisible = true;
    int cursorStyle = 0;            // the n of CSI n SP q
    int linuxCursor = 0;            // the n of CSI ? n c
    bool autowrap = true;
    bool alternate = false;
    std::vector<std::string> faults;

    void Feed(std::string_view bytes);
    ModelCell& At(int column, int row) { return cells[(row - 1) * cols + (column - 1)]; }
    const ModelCell& At(int column, int row) const { return cells[(row - 1) * cols + (column - 1)]; }

private:
    void Sequence(std::string_view params, std::string_view intermediates, char final);
    void Sgr(std::string_view params);
    void Put(char32_t glyph);
};

// Compares the model with a cell memory (char | attr << 8): every glyph (as the model's
// kind of terminal shows the character), every background, and the foreground and blink
// of every cell that shows more than its background. Returns a description of the first
// few differences, empty when none.
std::string CompareWithCells(const TerminalModel& model, const std::uint16_t* cells);

}  // namespace bt

using bt::CompareWithCells;
using bt::ModelCell;
using bt::TerminalModel;
