#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// How one cell of the PC screen is shown on a terminal: its character as a glyph, its
// attribute as SGR colours, and the cursor's shape as the terminal's cursor style.

#include "platform/console/cp437.h"
#include "platform/terminal/locale_charset.h"

#include <cstdint>
#include <string>

// What the terminal can show, found once at start (see platform/terminal/colour_choice.h). The
// PC's colours go out in one of four ways: as the 16 ANSI colours (the terminal's own
// palette, which its theme may set to anything), as the nearest of the fixed colours
// 16..255 of a 256-colour terminal, as exact RGB, or, on a terminal without colour, as
// the attributes it has (reverse video, bold, blink), so that what colour marks is
// still seen.
struct PaintStyle {
    Charset charset = Charset::Utf8;   // the locale's character set
    bool trueColour = false;    // direct colour: the exact VGA palette as RGB
    bool palette256 = false;    // 256 colours: the nearest fixed colours (unless trueColour)
    bool noColour = false;      // no colour at all: attributes only (before the others)
    std::uint8_t highlight = 7; // without colour, the SGR that marks: 7 reverse, 1 bold,
                                // 4 underline; 0 when the terminal has none of them
    bool bold = true;           // without colour, bright foregrounds shown bold
    bool linuxConsole = false;  // the Linux virtual console: its own cursor sequences
};

// Without colour every attribute is shown as one of a few looks, written as a stand-in
// attribute that AppendSgr sends as attributes: normal 0x07, marked 0x70, bold adds 8,
// blink keeps 0x80. An attribute is marked when its background is light (cyan or light
// grey) and only then, so that a blank looks as its background does, and every bar
// differs from what it lies on: the list's light grey rows are marked and their green
// or magenta bar is not; the form's blue is not and its cyan field bar is; the menus'
// grey is marked and their green bar is not.
std::uint8_t MonoAttr(std::uint8_t attr, const PaintStyle& style);

// The colour of 16..255 nearest (by distance in RGB) to PC colour 0..15 as the VGA
// palette draws it.
int Nearest256(int pcColour);

// Appends what shows the code page 437 character `c`: its Unicode glyph in UTF-8, or on
// a terminal of another set the byte LocaleGlyph gives (the set's own character, the
// ASCII form of a box line or arrow, or ?). Never a control byte.
void AppendGlyph(std::string& out, std::uint8_t c, Charset charset);
// The same written at `at`, with room for MaxGlyphBytes (every glyph of code page 437
// lies below U+10000); returns the end.
constexpr int MaxGlyphBytes = 3;
inline char* PutGlyph(char* at, std::uint8_t c, Charset charset) {
    if (c >= 0x20 && c < 0x7F) {
        *at++ = static_cast<char>(c);
        return at;
    }
    if (charset == Charset::Utf8) return PutCp437Utf8(at, c);
    *at++ = static_cast<char>(LocaleGlyph(charset, c));
    return at;
}

// True for the characters that show nothing but their background (blank, 0x00, 0xFF).
inline bool BlankGlyph(std::uint8_t c) { return c == ' ' || c == 0x00 || c == 0xFF; }

// The ANSI colour (red 1, green 2, blue 4) of the low three bits of a PC colour (blue 1,
// green 2, red 4).
int AnsiColour(int pcColour);

// The VGA palette colour of PC colour 0..15 as 0xRRGGBB.
std::uint32_t VgaColour(int pcColour);

// Appends one SGR sequence that takes the terminal from attribute `from` (-1: not known)
// to `to`, with only what changed; nothing when they are equal.
void AppendSgr(std::string& out, int from, std::uint8_t to, const PaintStyle& style);
// The same written at `at`, with room for MaxSgrBytes (the longest: a reset, both
// colours in RGB and blink, 40 bytes); returns the end.
constexpr int MaxSgrBytes = 40;
char* PutSgr(char* at, int from, std::uint8_t to, const PaintStyle& style);

// The cursor's look on the terminal.
enum class CursorLook : std::int8_t { Unknown = -1, Underline, Block };

// A PC cursor shape (start scan line << 8 | end scan line) that is not hidden: a thin
// one shows as an underline, a tall one as a block.
CursorLook CursorLookOf(std::uint16_t shape);

// The cursor as the terminal was last told to show it.
struct ShownCursor {
    std::int8_t visible = -1;   // -1: not known
    CursorLook look = CursorLook::Unknown;
};

// Appends what makes the terminal's cursor show the PC cursor shape `shape` (0x2000
// hides it) and records it in `shown`. The look of a hidden cursor is kept for later.
void AppendCursorShape(std::string& out, ShownCursor& shown, std::uint16_t shape,
                       const PaintStyle& style);
