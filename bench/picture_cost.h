#pragma once
// The least a terminal must be sent to go from one picture of the cell memory to the
// next, in the painter's own vocabulary (glyphs, CSI H / CSI G moves, SGR colours; no
// erasing, no scrolling): a lower bound to set the painter's bytes against.
//
//   glyphs  the UTF-8 bytes of every cell that looks different (a blank that only
//           changes its foreground does not);
//   moves   for the first run of changed cells on each row after the first such row,
//           the shortest CSI row;col H; for each further run on the row, the shorter
//           of CSI col G and rewriting the unchanged cells before it;
//   colours one SGR, of the shortest form a colour change can take (5 bytes "ESC[3Xm"
//           with 16 colours, 13 bytes "ESC[38;2;0;0;0m" with 24-bit colour), for every
//           attribute the changed cells need beyond one (a blank needs only its
//           background, which any attribute of that background gives it).
// The cursor is left out (the list screens hide it).

#include "platform/terminal/cell_style.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"

#include <cstdint>

namespace bench {

struct PictureCost {
    long glyphs = 0, moves = 0, colours = 0;
    long Total() const { return glyphs + moves + colours; }
};

inline bool LooksDifferent(std::uint16_t a, std::uint16_t b) {
    if (a == b) return false;
    if (BlankGlyph(static_cast<std::uint8_t>(a)) && BlankGlyph(static_cast<std::uint8_t>(b)))
        return ((a ^ b) & 0x7000) != 0;
    return true;
}

inline int GlyphBytes(std::uint16_t cell, bool utf8) {
    const auto c = static_cast<std::uint8_t>(cell);
    if ((c >= 0x20 && c < 0x7F) || !utf8) return 1;
    const char32_t cp = Cp437ToUnicode(c);
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

inline int DigitCount(int n) { return n >= 10 ? 2 : 1; }

inline PictureCost LeastCost(const std::uint16_t* before, const std::uint16_t* after, const PaintStyle& style) {
    PictureCost cost;
    bool attrNeeded[256] = {};
    bool bgNeeded[8] = {};
    bool firstRow = true;
    for (int y = 1; y <= ScreenRows; ++y) {
        const std::uint16_t* was = before + (y - 1) * ScreenCols;
        const std::uint16_t* now = after + (y - 1) * ScreenCols;
        int lastWritten = -1;   // 0-based column of the last changed cell on this row
        for (int x = 0; x < ScreenCols; ++x) {
            if (!LooksDifferent(was[x], now[x])) continue;
            cost.glyphs += GlyphBytes(now[x], style.charset == Charset::Utf8);
            if (BlankGlyph(static_cast<std::uint8_t>(now[x])))
                bgNeeded[(now[x] >> 12) & 7] = true;
            else
                attrNeeded[now[x] >> 8] = true;
            if (lastWritten < 0) {
                // CSI y;x H, or CSI y H at the first column.
                if (!firstRow) cost.moves += 3 + DigitCount(y) + (x > 0 ? 1 + DigitCount(x + 1) : 0);
                firstRow = false;
            } else if (x > lastWritten + 1) {
                int bridge = 0;
                for (int g = lastWritten + 1; g < x; ++g) bridge += GlyphBytes(now[g], style.charset == Charset::Utf8);
                const int move = 3 + DigitCount(x + 1);
                cost.moves += bridge < move ? bridge : move;
            }
            lastWritten = x;
        }
    }
    int attributes = 0;
    for (int a = 0; a < 256; ++a) {
        if (!attrNeeded[a]) continue;
        ++attributes;
        bgNeeded[(a >> 4) & 7] = false;
    }
    for (bool bg : bgNeeded) attributes += bg ? 1 : 0;
    if (attributes > 1) cost.colours = (attributes - 1) * (style.trueColour ? 13 : style.palette256 ? 9 : 5);
    return cost;
}

}  // namespace bench
