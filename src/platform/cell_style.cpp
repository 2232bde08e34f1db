/*
 * Turns PC attribute bytes, code page 437 characters and cursor shapes into bytes for a terminal,
 * appended to the caller's string. AppendSgr and AppendCursorShape send only what differs from the
 * state the caller passes in, so that state must match what the terminal really shows. PaintStyle
 * selects between RGB and numbered colours and the Linux console's own sequences.
 */
#include "platform/cell_style.h"

#include "platform/cp437.h"

namespace {

// ASCII stand-ins for 0x00..0x1F and 0x80..0xFF (see AsciiGlyph).
constexpr char LowAscii[] = " oo*****#o#oo***><|!PS-|^v><+-^v";
constexpr char HighAscii[] =
    "CueaaaaceeeiiiAA"    // 80
    "EaAooouuyOUcLYPf"    // 90
    "aiounNao?--%%!<>"    // A0
    "###|++++++|+++++"    // B0
    "++++-++++++++=++"    // C0
    "+++++++++++#####"    // D0
    "aBGpSsutFOOd8fen"    // E0
    "=+><()/~o..vn2# ";   // F0
// 32 and 128 glyphs, each with the closing NUL: AsciiGlyph indexes both tables without a range
// check.
static_assert(sizeof LowAscii == 33 && sizeof HighAscii == 129);

// The sixteen colours of the VGA text palette, by PC colour number.
constexpr std::uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The digits come out lowest first, so they are collected and appended backwards; the do loop
// makes 0 give one digit.
void AppendNumber(std::string& out, unsigned n) {
    char digits[10];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out += digits[--len];
}

void Separate(std::string& out, bool& first) {
    if (!first) out += ';';
    first = false;
}

void AppendRgb(std::string& out, unsigned selector, int pcColour) {
    const std::uint32_t rgb = VgaPalette[pcColour];
    AppendNumber(out, selector);
    out += ";2;";
    AppendNumber(out, rgb >> 16);
    out += ';';
    AppendNumber(out, (rgb >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, rgb & 0xFF);
}

// `from` is the old foreground, or -1 after a reset, which has already cleared the intensity.
// Colour 12 gives 90 + 1 = 91.
void AppendForeground(std::string& out, int from, int fg, const PaintStyle& style) {
    if (style.trueColour) {
        AppendRgb(out, 38, fg);
        return;
    }
    // The Linux console makes 90..97 bright by setting its intensity, which 30..37 do
    // not take away again.
    if (style.linuxConsole && fg < 8 && from >= 8) out += "22;";
    AppendNumber(out, static_cast<unsigned>((fg < 8 ? 30 : 90) + AnsiColour(fg)));
}

void AppendBackground(std::string& out, int bg, const PaintStyle& style) {
    if (style.trueColour)
        AppendRgb(out, 48, bg);
    else
        AppendNumber(out, static_cast<unsigned>(40 + AnsiColour(bg)));
}

}  // namespace

char AsciiGlyph(std::uint8_t c) {
    if (c < 0x20) return LowAscii[c];
    if (c == 0x7F) return '#';
    if (c < 0x80) return static_cast<char>(c);
    return HighAscii[c - 0x80];
}

// 0x7F is a control code to a terminal, so it takes the glyph path like the bytes below 0x20.
void AppendGlyph(std::string& out, std::uint8_t c, bool utf8) {
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (utf8) {
        AppendUtf8(out, Cp437ToUnicode(c));
    } else {
        out += AsciiGlyph(c);
    }
}

// Swaps bits 0 and 2, as PC colours hold blue in the lowest bit and ANSI holds red there: 6
// becomes 3. Bit 3, the brightness, is dropped.
int AnsiColour(int pcColour) {
    return (pcColour & 2) | (pcColour & 1) << 2 | (pcColour & 4) >> 2;
}

std::uint32_t VgaColour(int pcColour) { return VgaPalette[pcColour & 15]; }

// A negative `from` means an unknown state and sets everything after a reset. Equal attributes
// must return early, since a sequence without parameters would itself be a reset. With numbered
// colours, 0x07 to 0x1F sends 97;44.
void AppendSgr(std::string& out, int from, std::uint8_t to, const PaintStyle& style) {
    if (from == to) return;
    const int fg = to & 0x0F, bg = (to >> 4) & 7;
    const bool blink = (to & 0x80) != 0;
    out += "\x1B[";
    bool first = true;
    if (from < 0) {
        out += '0';
        first = false;
        Separate(out, first);
        AppendForeground(out, -1, fg, style);
        Separate(out, first);
        AppendBackground(out, bg, style);
        if (blink) out += ";5";
        out += 'm';
        return;
    }
    const int oldFg = from & 0x0F, oldBg = (from >> 4) & 7;
    if (fg != oldFg) {
        Separate(out, first);
        AppendForeground(out, oldFg, fg, style);
    }
    if (bg != oldBg) {
        Separate(out, first);
        AppendBackground(out, bg, style);
    }
    if (blink != ((from & 0x80) != 0)) {
        Separate(out, first);
        out += blink ? "5" : "25";
    }
    out += 'm';
}

// The high byte holds the first scan line and the low byte the last: 0x0607 is 2 lines high, an
// underline. An end before the start counts as a block.
CursorLook CursorLookOf(std::uint16_t shape) {
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    const int height = end - start + 1;
    return height >= 1 && height <= 3 ? CursorLook::Underline : CursorLook::Block;
}

void AppendCursorShape(std::string& out, ShownCursor& shown, std::uint16_t shape,
                       const PaintStyle& style) {
    // Hiding leaves `look` as it was, so the next visible shape is compared with the one last
    // sent. A `visible` other than 0 or 1 forces either sequence out.
    if (shape & 0x2000) {
        if (shown.visible != 0) out += "\x1B[?25l";
        shown.visible = 0;
        return;
    }
    const CursorLook look = CursorLookOf(shape);
    if (shown.look != look) {
        if (style.linuxConsole)
            out += look == CursorLook::Underline ? "\x1B[?2c" : "\x1B[?8c";
        else
            out += look == CursorLook::Underline ? "\x1B[4 q" : "\x1B[2 q";
        shown.look = look;
    }
    if (shown.visible != 1) out += "\x1B[?25h";
    shown.visible = 1;
}
