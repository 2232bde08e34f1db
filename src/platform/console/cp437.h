#pragma once
// Code page 437, the PC's character set, and its Unicode glyphs.

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point shown for a cell character. The control range has its PC
// glyphs (0x01 is a smiling face, 0x1F a down triangle, 0x7F a house); 0x00 shows as a
// blank and 0xFF as a no-break space.
char32_t Cp437ToUnicode(std::uint8_t c);

// The same as UTF-8 bytes.
std::string Cp437ToUtf8(std::uint8_t c);
std::string Cp437ToUtf8(const std::string& cp437Text);

// The code page 437 character for a Unicode code point, or -1 when it has none.
// Plain ASCII 0x20..0x7E maps to itself.
int UnicodeToCp437(char32_t cp);

// UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t cp);
// The same written at `at` (room for 4 bytes); returns the end.
constexpr char* PutUtf8(char* at, char32_t cp) {
    if (cp < 0x80) {
        *at++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *at++ = static_cast<char>(0xC0 | (cp >> 6));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *at++ = static_cast<char>(0xE0 | (cp >> 12));
        *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *at++ = static_cast<char>(0xF0 | (cp >> 18));
        *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return at;
}
// The glyph of a cell character as UTF-8, the same as PutUtf8(at, Cp437ToUnicode(c)),
// from a table made when the program is built (a picture writes hundreds): at most 3
// bytes (room for 3); returns the end.
struct Utf8Glyph {
    char bytes[3];
    std::uint8_t size;
};
struct Utf8Glyphs {
    Utf8Glyph glyph[256];
};
extern const Utf8Glyphs Cp437Utf8;
inline char* PutCp437Utf8(char* at, std::uint8_t c) {
    const Utf8Glyph& g = Cp437Utf8.glyph[c];
    at[0] = g.bytes[0];
    at[1] = g.bytes[1];
    at[2] = g.bytes[2];
    return at + g.size;
}

// The length of the well-formed UTF-8 character at text[i] (1 to 4) and its code point;
// 0 for a byte that does not start one (a stray, overlong or cut-off sequence).
std::size_t Utf8Character(std::string_view text, std::size_t i, char32_t& cp);

// Text from outside (a file's contents, a path, a variable) as it may be shown on a
// terminal: well-formed UTF-8 without control characters stays, every control (C0,
// DEL, C1) and every byte that is not part of a UTF-8 character becomes "?".
std::string PrintableText(std::string_view text);
