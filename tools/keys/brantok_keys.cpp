// brantok-keys: shows the KeyCode the program reads for each key pressed, with the PC
// key bytes it stands for and the bytes the terminal sent. For finding out what an
// unusual terminal sends, and for the end-to-end tests. q ends it, and so does F10
// pressed twice in a row.

#include "platform/console/console.h"
#include "platform/terminal/terminal.h"

#include <cstdio>
#include <string>

namespace {

// The letters of the Alt-letter scan codes 16..50.
constexpr const char* AltLetters[] = {
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", nullptr, nullptr, nullptr, nullptr,
    "A", "S", "D", "F", "G", "H", "J", "K", "L", nullptr, nullptr, nullptr, nullptr,
    nullptr, "Z", "X", "C", "V", "B", "N", "M"};

std::string Scan(int scan) {
    if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
    if (scan >= 84 && scan <= 93) return "Shift-F" + std::to_string(scan - 83);
    if (scan >= 94 && scan <= 103) return "Ctrl-F" + std::to_string(scan - 93);
    if (scan >= 104 && scan <= 113) return "Alt-F" + std::to_string(scan - 103);
    if (scan >= 120 && scan <= 127) return "Alt-" + std::to_string(scan - 119);
    if (scan >= 16 && scan <= 50 && AltLetters[scan - 16] != nullptr)
        return std::string("Alt-") + AltLetters[scan - 16];
    switch (scan) {
        case 3: return "Ctrl-2";
        case 15: return "Shift-Tab";
        case 71: return "Home";
        case 72: return "Up";
        case 73: return "PgUp";
        case 75: return "Left";
        case 77: return "Right";
        case 79: return "End";
        case 80: return "Down";
        case 81: return "PgDn";
        case 82: return "Ins";
        case 83: return "Del";
        case 115: return "Ctrl-Left";
        case 116: return "Ctrl-Right";
        case 117: return "Ctrl-End";
        case 118: return "Ctrl-PgDn";
        case 119: return "Ctrl-Home";
        default: return "scan " + std::to_string(scan);
    }
}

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
    if (c < 32) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    return std::string("'") + static_cast<char>(c) + "'";   // shown as its cp437 glyph
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (char b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(b));
        out += two;
    }
    return out;
}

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
    ConWindow(1, 4, ScreenCols, ScreenRows);
    ConSetCursorShape(0x2000);
}

}  // namespace

int main() {
    std::string error;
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
        if (c == 0) {
            const int scan = ConReadKey();
            pcBytes = "0 " + std::to_string(scan);
            name = Scan(scan);
            code = scan <= 127 ? std::to_string(128 + scan) : "none";
            f10 = scan == 68;
        } else {
            pcBytes = std::to_string(c);
            name = Character(c);
            code = std::to_string(c);
        }
        ++count;
        if (count > 1) ConWrite("\r\n");
        ConWrite(Padded("#" + std::to_string(count), 6) + "KeyCode " + Padded(code, 5) +
                 Padded(name, 15) + Padded(pcBytes, 11) + Hex(TakeTerminalInput()));
        if (c == 'q' || (f10 && lastWasF10)) break;
        lastWasF10 = f10;
    }
    StopTerminal();
    return 0;
}
