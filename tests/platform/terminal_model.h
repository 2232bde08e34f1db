#pragma once
// A small model of a terminal for the painter's tests: it takes the bytes the painter
// writes and keeps the cells, colours and cursor a terminal would show. It knows only the
// sequences the painter may send; anything else (and every raw control byte) is noted
// in `faults`.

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
};

struct TerminalModel {
    int cols = 80, rows = 25;
    std::vector<ModelCell> cells = std::vector<ModelCell>(80 * 25);
    int x = 1, y = 1;
    int fg = -1, bg = -1;
    bool blink = false;
    bool cursorVisible = true;
    int cursorStyle = 0;            // the n of CSI n SP q
    int linuxCursor = 0;            // the n of CSI ? n c
    bool autowrap = true;
    bool alternate = false;
    std::vector<std::string> faults;

    void Feed(std::string_view bytes);
    ModelCell& At(int column, int row) { return cells[(row - 1) * cols + (column - 1)]; }

private:
    void Sequence(std::string_view params, std::string_view intermediates, char final);
    void Sgr(std::string_view params);
    void Put(char32_t glyph);
};

// Compares the model with a cell memory (char | attr << 8): every glyph, every
// background, and the foreground and blink of every cell that shows more than its
// background. Returns a description of the first few differences, empty when none.
std::string CompareWithCells(TerminalModel& model, const std::uint16_t* cells);

}  // namespace bt

using bt::CompareWithCells;
using bt::ModelCell;
using bt::TerminalModel;
