/*
 * Turns the painter's byte stream back into a screen of PC colours and checks it against the cell
 * memory it was painted from. Feed splits the bytes into control sequences and characters;
 * Sequence moves the cursor, sets modes and clears, Sgr changes the current colours, and Put
 * stamps those colours on the cell under the cursor. The cursor starts unknown, so a stream has to
 * place it with CSI H before its first character. Problems are collected in faults while parsing
 * goes on where it can, so a caller checks both that list and the result of CompareWithCells.
 */
#include "terminal_model.h"

#include "platform/terminal/cell_style.h"
#include "platform/console/cp437.h"

namespace bt {

namespace {

// The list starts with one 0 and each semicolon adds another, so callers can read element 0 even
// for empty parameters, and "5;" gives 5, 0. A run of nines stops growing at 999999, which still
// fails the later range checks.
std::vector<int> Numbers(std::string_view params) {
    std::vector<int> v{0};
    for (char c : params) {
        if (c == ';')
            v.push_back(0);
        else if (v.back() < 100000)   // a longer number is wrong anyway: kept from overflowing
            v.back() = v.back() * 10 + (c - '0');
    }
    return v;
}

bool DigitsAndSemicolons(std::string_view text) { return text.find_first_not_of("0123456789;") == std::string_view::npos; }

// ANSI red 1, green 2, blue 4 back to the PC's blue 1, green 2, red 4.
int PcFromAnsi(int ansi) {
    // The table swaps bits 0 and 2 of the number: ANSI 3 (red and green) becomes 6, while 0, 2, 5
    // and 7 stay.
    constexpr int Pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Pc[ansi];
}

int PcFromRgb(int r, int g, int b) {
    // Checked before the shifts, so that an oversized channel cannot spill into its neighbour. -2
    // means no PC colour and stays distinct from -1, the terminal's default.
    if (r > 255 || g > 255 || b > 255) return -2;
    const std::uint32_t rgb = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    for (int i = 0; i < 16; ++i)
        if (VgaColour(i) == rgb) return i;
    return -2;
}

// The PC colour whose nearest of the 256 is `index`.
int PcFromIndexed(int index) {
    // Searches the painter's own forward mapping, so the two cannot drift apart; if two PC colours
    // shared an index, the lower one would be returned.
    for (int i = 0; i < 16; ++i)
        if (Nearest256(i) == index) return i;
    return -2;
}

}  // namespace

// Cursor, colours and modes carry over to the next call, but a partly read sequence or character
// does not: each call must end on a whole one.
void TerminalModel::Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                faults.push_back("ESC not followed by [");
                // Only the ESC is skipped, so the bytes after it are read as ordinary text and may
                // add faults of their own.
                ++i;
                continue;
            }
            // A CSI sequence is parameter bytes 0x30 to 0x3F, then intermediates 0x20 to 0x2F,
            // then one final byte 0x40 to 0x7E. Without a valid final byte its end is unknown, so
            // the rest of the input is dropped.
            std::size_t j = i + 2;
            const std::size_t p0 = j;
            while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
            const std::size_t i0 = j;
            while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
            if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) {
                faults.push_back("unfinished sequence");
                return;
            }
            Sequence(bytes.substr(p0, i0 - p0), bytes.substr(i0, j - i0), bytes[j]);
            i = j + 1;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            faults.push_back("raw control byte " + std::to_string(b));
            ++i;
            continue;
        }
        if (b < 0x80) {
            Put(b);
            ++i;
            continue;
        }
        if (charset != Charset::Utf8) {
            // One byte a character of the set; the ISO sets' 0x80..0x9F are C1 controls.
            const bool iso = charset == Charset::Latin1 || charset == Charset::Latin9;
            const char32_t cp = LocaleCharacter(charset, b);
            if (charset == Charset::Ascii)
                faults.push_back("a byte above 127 sent to an ASCII terminal");
            else if (iso && b < 0xA0)
                faults.push_back("C1 control character");
            else if (cp == 0)
                faults.push_back("a byte the character set has no character for");
            else
                Put(cp);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = Utf8Character(bytes, i, cp);
        if (n == 0) {
            faults.push_back("malformed UTF-8");
            // Moving on by a single byte lets decoding pick up again at the next valid character;
            // a cut-off character can therefore give several faults.
            ++i;
            continue;
        }
        i += n;
        if (cp >= 0x80 && cp < 0xA0) faults.push_back("C1 control character");
        Put(cp);
    }
}

void TerminalModel::Put(char32_t glyph) {
    if (x == 0 || y == 0) {
        faults.push_back("a character written where the cursor is not known");
        return;
    }
    // After column 80 of 80 is written, x stays at 80 and only this flag tells that the column is
    // used. For "AB" sent at column 80, A is kept and B is a fault; the next valid or invalid
    // placement clears the flag.
    if (wrapPending) {
        faults.push_back("a character written past the last column");
        return;
    }
    ModelCell& c = At(x, y);
    c.glyph = glyph;
    c.fg = fg;
    c.bg = bg;
    c.blink = blink;
    c.bold = bold;
    c.reverse = reverse;
    if (x == cols)
        wrapPending = true;
    else
        ++x;
}

void TerminalModel::Sequence(std::string_view params, std::string_view intermediates, char final) {
    const std::string all = std::string(params) + std::string(intermediates) + final;
    if (!intermediates.empty()) {
        if (intermediates == " " && final == 'q') {
            cursorStyle = Numbers(params)[0];
            return;
        }
        faults.push_back("unexpected sequence CSI " + all);
        return;
    }
    if (!params.empty() && params[0] == '?') {
        if (!DigitsAndSemicolons(params.substr(1))) {
            faults.push_back("unexpected sequence CSI " + all);
            return;
        }
        const int n = Numbers(params.substr(1))[0];
        if (final == 'h' || final == 'l') {
            const bool on = final == 'h';
            if (n == 25) cursorVisible = on;
            else if (n == 7) autowrap = on;
            else if (n == 1049) alternate = on;
            else faults.push_back("unexpected mode CSI " + all);
        } else if (final == 'c' && (n == 0 || n == 2 || n == 8)) {
            linuxCursor = n;
        } else {
            faults.push_back("unexpected sequence CSI " + all);
        }
        return;
    }
    if (!DigitsAndSemicolons(params)) {
        faults.push_back("unexpected sequence CSI " + all);
        return;
    }
    const std::vector<int> n = Numbers(params);
    switch (final) {
        case 'H':
        case 'G':
            if (final == 'H') {
                // A missing or zero parameter counts as 1, so CSI H goes to 1,1 and CSI 2;79H to
                // column 79 of row 2.
                y = n[0] ? n[0] : 1;
                x = n.size() > 1 && n[1] ? n[1] : 1;
            } else if (y == 0) {
                faults.push_back("the cursor placed in a row that is not known");
                return;
            } else {
                x = n[0] ? n[0] : 1;
            }
            if (x < 1 || x > cols || y < 1 || y > rows) {
                faults.push_back("the cursor moved off the screen");
                // Forgetting the position makes Put refuse later characters, which keeps At from
                // indexing outside the cells.
                x = y = 0;
            }
            wrapPending = false;
            return;
        case 'm':
            Sgr(params);
            return;
        case 'J':
            if (n[0] == 2) {
                // Cleared cells take the background in force, not the default, so the colour must
                // be set before the clear. The cursor stays where it was.
                for (ModelCell& c : cells) c = ModelCell{U' ', -1, bg, false};
                return;
            }
            break;
        default:
            break;
    }
    faults.push_back("unexpected sequence CSI " + all);
}

// Codes apply from left to right, and empty parameters read as a single 0, a full reset.
void TerminalModel::Sgr(std::string_view params) {
    const std::vector<int> n = Numbers(params);
    for (std::size_t i = 0; i < n.size(); ++i) {
        const int v = n[i];
        if (v == 0) {
            fg = bg = -1;
            blink = bold = reverse = false;
        } else if (v == 1 && monochrome) {
            bold = true;
        } else if (v == 7 && monochrome) {
            reverse = true;
        } else if (v == 5) {
            blink = true;
        } else if (v == 25) {
            blink = false;
        } else if (v == 22) {
            // intensity off: the next 30..37 sets the colour
        } else if (v >= 30 && v <= 37) {
            fg = PcFromAnsi(v - 30);
        } else if (v >= 90 && v <= 97) {
            // 93 gives ANSI 3, PC 6, plus 8: the PC's yellow, 14.
            fg = 8 + PcFromAnsi(v - 90);
        } else if (v >= 40 && v <= 47) {
            bg = PcFromAnsi(v - 40);
        } else if ((v == 38 || v == 48) && i + 4 < n.size() && n[i + 1] == 2) {
            const int pc = PcFromRgb(n[i + 2], n[i + 3], n[i + 4]);
            // A PC cell has three bits for its background, so only 0 to 7 can be right there. The
            // bad value is still stored, and the fault records it.
            if (pc < 0 || (v == 48 && pc > 7)) faults.push_back("colour outside the palette");
            (v == 38 ? fg : bg) = pc;
            // Steps over the mode and the three channels, which would otherwise be read as SGR
            // codes themselves.
            i += 4;
        } else if ((v == 38 || v == 48) && i + 2 < n.size() && n[i + 1] == 5) {
            const int pc = PcFromIndexed(n[i + 2]);
            if (pc < 0 || (v == 48 && pc > 7)) faults.push_back("colour outside the palette");
            (v == 38 ? fg : bg) = pc;
            i += 2;
        } else {
            faults.push_back("unexpected SGR " + std::to_string(v));
        }
    }
}

// The cells must hold rows times cols entries, row by row. Bold and reverse are not compared.
std::string CompareWithCells(const TerminalModel& model, const std::uint16_t* cells) {
    std::string diff;
    int shown = 0;
    for (int row = 1; row <= model.rows; ++row) {
        for (int col = 1; col <= model.cols; ++col) {
            const std::uint16_t cell = cells[(row - 1) * model.cols + (col - 1)];
            const auto ch = static_cast<std::uint8_t>(cell & 0xFF);
            const auto attr = static_cast<std::uint8_t>(cell >> 8);
            const ModelCell& m = model.At(col, row);
            // A local byte below 0x80 is compared as plain ASCII, which covers substitutes such as
            // ? for a letter the set lacks.
            const std::uint8_t local = LocaleGlyph(model.charset, ch);
            const char32_t glyph = model.charset == Charset::Utf8 ? Cp437ToUnicode(ch)
                                   : local >= 0x80                ? LocaleCharacter(model.charset, local)
                                                                  : static_cast<char32_t>(local);
            // Attribute 0x9E means foreground 14, background 1 and blink. A background left at the
            // default, -1, differs even from black, so the painter has to set it explicitly.
            bool same = m.bg == ((attr >> 4) & 7);
            if (BlankGlyph(ch))
                same = same && (m.glyph == U' ' || m.glyph == U'\u00A0');
            else
                same = same && m.glyph == glyph && m.fg == (attr & 15) && m.blink == ((attr & 0x80) != 0);
            // The count rises only for differing cells, and only the first five are described.
            if (!same && shown++ < 5) {
                diff += "cell " + std::to_string(col) + "," + std::to_string(row) + ": wanted char " +
                        std::to_string(ch) + " attr " + std::to_string(attr) + ", shows U+" +
                        std::to_string(static_cast<unsigned>(m.glyph)) + " fg " + std::to_string(m.fg) +
                        " bg " + std::to_string(m.bg) + (m.blink ? " blink" : "") + "\n";
            }
        }
    }
    return diff;
}

}  // namespace bt
