// brantok-keys: shows the KeyCode the program reads for each key pressed, with the PC
// key bytes it stands for and the bytes the terminal sent. For finding out what an
// unusual terminal sends, and for the end-to-end tests. q ends it, and so does F10
// pressed twice in a row.

#include "platform/console/console.h"
#include "platform/scan_codes.h"
#include "platform/terminal/terminal.h"

#include <cstdio>
#include <string>

namespace {

// The letter whose key gives this scan code, or 0.
char LetterOf(int scan) {
    // Searches the table backwards, from scan code to letter: the index is the letter's place in
    // the alphabet.
    for (int i = 0; i < 26; ++i)
        if (Scan::AltLetter[i] == scan) return static_cast<char>('A' + i);
    return 0;
}

// The ranges are tried first, then the Alt letters, then single keys. A code that none of them
// knows still gets a name, its number, so an unexpected key is shown and not dropped.
std::string ScanName(int scan) {
    using namespace Scan;
    // Each group is ten consecutive codes counted from its first, so first + 9 is number 10 and
    // first + 10 is already outside.
    const auto fkey = [scan](std::uint8_t first) { return scan >= first && scan < first + 10; };
    if (fkey(F1)) return "F" + std::to_string(scan - F1 + 1);
    if (fkey(ShiftF1)) return "Shift-F" + std::to_string(scan - ShiftF1 + 1);
    if (fkey(CtrlF1)) return "Ctrl-F" + std::to_string(scan - CtrlF1 + 1);
    if (fkey(AltF1)) return "Alt-F" + std::to_string(scan - AltF1 + 1);
    if (scan >= AltDigit1 && scan <= 127) return "Alt-" + std::to_string(scan - AltDigit1 + 1);
    if (const char letter = LetterOf(scan); letter != 0) return std::string("Alt-") + letter;
    switch (scan) {
        case CtrlAt: return "Ctrl-2";
        case ShiftTab: return "Shift-Tab";
        case Home: return "Home";
        case Up: return "Up";
        case PgUp: return "PgUp";
        case Left: return "Left";
        case Right: return "Right";
        case End: return "End";
        case Down: return "Down";
        case PgDn: return "PgDn";
        case Ins: return "Ins";
        case Del: return "Del";
        case CtrlLeft: return "Ctrl-Left";
        case CtrlRight: return "Ctrl-Right";
        case CtrlEnd: return "Ctrl-End";
        case CtrlPgDn: return "Ctrl-PgDn";
        case CtrlHome: return "Ctrl-Home";
        default: return "scan " + std::to_string(scan);
    }
}

// The switch has to come before the general Ctrl rule, which would call 13 Ctrl-M and 27 Ctrl-[.
// The value 0 does not get here, because main takes it as the prefix of a scan code.
std::string Character(int c) {
    switch (c) {
        case 8: return "Backspace";
        case 9: return "Tab";
        case 10: return "Ctrl-Enter";
        case 13: return "Enter";
        case 27: return "Esc";
        case 28: return "Ctrl-\\";
        case 29: return "Ctrl-]";
        case 30: return "Ctrl-^";
        case 31: return "Ctrl-_";
        case 32: return "Space";
        default: break;
    }
    // Control codes count from A at 1, so 3 gives 'A' + 2, Ctrl-C.
    if (c < 32) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    return std::string("'") + static_cast<char>(c) + "'";   // shown as its cp437 glyph
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (char b : bytes) {
        // The cast keeps a byte from 0x80 up from being sign-extended where char is signed, which
        // would print FF digits first. Two digits, the blank and the closing null fill the four
        // bytes exactly.
        std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(b));
        out += two;
    }
    return out;
}

// Text already at the width or longer is left whole, not cut, so a long name pushes the columns
// after it to the right.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

void Header() {
    ConTextMode();
    ConSetAttr(0x1F);
    ConClrEol();
    ConWrite(" brantok-keys: the KeyCode of each key.  q ends, or F10 twice.");
    ConGotoXY(1, 2);
    ConSetAttr(0x07);
    ConWrite(" #     KeyCode  key            PC bytes   terminal bytes read");
    // The key lines go to a window that starts at row 4, beneath the title and column headings.
    ConWindow(1, 4, ScreenCols, ScreenRows);
    ConSetCursorShape(0x2000);
}

}  // namespace

int main() {
    std::string error;
    // The terminal has to be started before Header or any key read; on failure the reason goes to
    // stderr and StopTerminal is not called.
    if (!StartTerminal(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Header();
    int count = 0;
    bool lastWasF10 = false;
    for (;;) {
        const int c = ConReadKey();
        std::string pcBytes, name, code;
        bool f10 = false;
        // A 0 announces an extended key, whose scan code is the next value read. Both reads belong
        // to one key press, so it counts once and gets one line.
        if (c == 0) {
            const int scan = ConReadKey();
            pcBytes = "0 " + std::to_string(scan);
            name = ScanName(scan);
            // Scan codes are placed above the plain characters: 59 becomes 187, and 127 becomes
            // 255, the last that fits a byte. Higher scan codes have no KeyCode.
            code = scan <= 127 ? std::to_string(128 + scan) : "none";
            f10 = scan == Scan::F10;
        } else {
            pcBytes = std::to_string(c);
            name = Character(c);
            code = std::to_string(c);
        }
        ++count;
        // The line break goes before each line but the first, not after it, so no empty line is
        // left below the latest key.
        if (count > 1) ConWrite("\r\n");
        ConWrite(Padded("#" + std::to_string(count), 6) + "KeyCode " + Padded(code, 5) +
                 Padded(name, 15) + Padded(pcBytes, 11) + Hex(TakeTerminalInput()));
        // Tested after the line is written, so the key that ends the program is shown too. Another
        // key between two F10s clears lastWasF10, and the count starts over.
        if (c == 'q' || (f10 && lastWasF10)) break;
        lastWasF10 = f10;
    }
    StopTerminal();
    return 0;
}
