/*
 * The constructor copies the live screen globals into a snapshot, and NotBack later compares that
 * snapshot with the same globals, turning what differs into text. Nothing here writes to the
 * screen, so NotBack can be called repeatedly. The overload without an argument passes on the
 * snapshot's own cursor shape, so both share one comparison.
 */
#include "screen_beneath.h"

#include "screen/windows.h"

#include <algorithm>

namespace bt {

ScreenBeneath::ScreenBeneath() {
    std::copy(std::begin(ScreenBuffer), std::end(ScreenBuffer), std::begin(taken_.cells));
    taken_.console = Console;
    taken_.windowDepth = WindowDepth;
}

namespace {

void Compare(std::string& out, const char* what, int wanted, int found) {
    if (wanted != found)
        out += std::string(what) + ": " + std::to_string(wanted) + " wanted, " + std::to_string(found) + " found\n";
}

}  // namespace

std::string ScreenBeneath::NotBack() const { return NotBack(taken_.console.cursorShape); }

std::string ScreenBeneath::NotBack(std::uint16_t cursorShape) const {
    std::string out;
    int cells = 0;
    for (int i = 0; i < ScreenCells; ++i) {
        const std::uint16_t wanted = taken_.cells[i];
        const std::uint16_t found = ScreenBuffer[i];
        // cells goes up only for a differing cell, as || stops at equality, and it goes on
        // counting once the listing stops: with 8 differences, five get a line and the summary
        // says 8.
        if (wanted == found || cells++ >= 5) continue;
        // The low byte is the character, the high byte the attribute: 0x1F41 reads as char 65 attr
        // 31.
        out += "cell " + std::to_string(i % ScreenCols + 1) + "," + std::to_string(i / ScreenCols + 1) + ": char " +
               std::to_string(wanted & 0xFF) + " attr " + std::to_string(wanted >> 8) + " wanted, char " +
               std::to_string(found & 0xFF) + " attr " + std::to_string(found >> 8) + " found\n";
    }
    if (cells > 5) out += std::to_string(cells) + " cells differ\n";
    const ConsoleState& c = taken_.console;
    Compare(out, "attribute", c.attr, Console.attr);
    Compare(out, "window left", c.winX1, Console.winX1);
    Compare(out, "window top", c.winY1, Console.winY1);
    Compare(out, "window right", c.winX2, Console.winX2);
    Compare(out, "window bottom", c.winY2, Console.winY2);
    Compare(out, "cursor column", c.curX, Console.curX);
    Compare(out, "cursor row", c.curY, Console.curY);
    Compare(out, "cursor shape", cursorShape, Console.cursorShape);
    Compare(out, "window depth", taken_.windowDepth, WindowDepth);
    return out;
}

}  // namespace bt
