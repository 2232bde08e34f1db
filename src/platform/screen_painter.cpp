#include "platform/screen_painter.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint8_t CharOf(std::uint16_t cell) { return static_cast<std::uint8_t>(cell & 0xFF); }
std::uint8_t AttrOf(std::uint16_t cell) { return static_cast<std::uint8_t>(cell >> 8); }

int Digits(int n) { return n >= 10 ? 2 : 1; }

void AppendSmall(std::string& out, int n) {
    if (n >= 10) out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

int GlyphBytes(std::uint8_t c, bool utf8) {
    if ((c >= 0x20 && c < 0x7F) || !utf8) return 1;
    const char32_t cp = Cp437ToUnicode(c);
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

// The attribute the terminal needs for a cell: a blank shows only its background, so
// the foreground and blink already in force may stay.
int NeededAttr(const ShownScreen& shown, std::uint16_t cell) {
    const std::uint8_t attr = AttrOf(cell);
    if (shown.attr < 0 || !BlankGlyph(CharOf(cell))) return attr;
    return (shown.attr & 0x8F) | (attr & 0x70);
}

void MoveTo(ShownScreen& shown, int x, int y, std::string& out) {
    if (shown.curY == y && shown.curX == x) return;
    out += "\x1B[";
    if (shown.curY == y && shown.curX != 0) {
        if (x > 1) AppendSmall(out, x);
        out += 'G';
    } else {
        if (y > 1 || x > 1) AppendSmall(out, y);
        if (x > 1) {
            out += ';';
            AppendSmall(out, x);
        }
        out += 'H';
    }
    shown.curX = x;
    shown.curY = y;
}

void WriteCell(ShownScreen& shown, std::uint16_t cell, const PaintStyle& style, std::string& out) {
    const int attr = NeededAttr(shown, cell);
    AppendSgr(out, shown.attr, static_cast<std::uint8_t>(attr), style);
    shown.attr = attr;
    AppendGlyph(out, CharOf(cell), style.utf8);
    // Past the last column the cursor's place depends on the terminal's width and
    // wrapping: not known.
    shown.curX = shown.curX >= ScreenCols ? 0 : shown.curX + 1;
}

// The bytes it takes to rewrite the unchanged cells [from, to) of a row in place, or -1
// when that would need a colour change.
int BridgeCost(const ShownScreen& shown, const std::uint16_t* row, int from, int to, bool utf8) {
    int bytes = 0;
    for (int x = from; x < to; ++x) {
        if (NeededAttr(shown, row[x]) != shown.attr) return -1;
        bytes += GlyphBytes(CharOf(row[x]), utf8);
    }
    return bytes;
}

// True when two cells look different: blanks look alike whatever their foreground.
bool LooksDifferent(std::uint16_t a, std::uint16_t b) {
    if (a == b) return false;
    if (BlankGlyph(CharOf(a)) && BlankGlyph(CharOf(b))) return ((a ^ b) & 0x7000) != 0;
    return true;
}

void PaintRow(ShownScreen& shown, const std::uint16_t* row, const std::uint16_t* old, int y,
              bool whole, const PaintStyle& style, std::string& out) {
    auto changed = [&](int x) { return whole || LooksDifferent(row[x], old[x]); };
    int x = 0;
    while (x < ScreenCols) {
        if (!changed(x)) {
            ++x;
            continue;
        }
        MoveTo(shown, x + 1, y, out);
        while (x < ScreenCols) {
            if (changed(x)) {
                WriteCell(shown, row[x], style, out);
                ++x;
                continue;
            }
            int next = x;
            while (next < ScreenCols && !changed(next)) ++next;
            if (next == ScreenCols) break;
            const int moveCost = 3 + Digits(next + 1);   // CSI x G
            const int bridge = BridgeCost(shown, row, x, next, style.utf8);
            if (bridge < 0 || bridge > moveCost) break;
            for (; x < next; ++x) WriteCell(shown, row[x], style, out);
        }
    }
}

}  // namespace

void ForgetShownScreen(ShownScreen& shown) {
    shown.known = false;
    shown.attr = -1;
    shown.curX = 0;
    shown.curY = 0;
    shown.cursor = ShownCursor{};
}

void PaintScreen(ShownScreen& shown, const ScreenPicture& picture, const PaintStyle& style,
                 std::string& out) {
    const bool whole = !shown.known;
    if (whole) {
        // The terminal's own colours for what lies outside the 80 x 25 screen.
        out += "\x1B[0m\x1B[H\x1B[2J";
        shown.attr = -1;
        shown.curX = 1;
        shown.curY = 1;
    }
    for (int y = 1; y <= ScreenRows; ++y) {
        const int offset = (y - 1) * ScreenCols;
        if (!whole && std::memcmp(picture.cells + offset, shown.cells + offset, ScreenCols * 2) == 0)
            continue;
        PaintRow(shown, picture.cells + offset, shown.cells + offset, y, whole, style, out);
    }
    if (!(picture.cursorShape & 0x2000)) {
        MoveTo(shown, std::clamp(picture.curX, 1, ScreenCols), std::clamp(picture.curY, 1, ScreenRows),
               out);
    }
    AppendCursorShape(out, shown.cursor, picture.cursorShape, style);
    std::memcpy(shown.cells, picture.cells, sizeof shown.cells);
    shown.known = true;
}
