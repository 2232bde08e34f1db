#pragma once
// Code page 437, the PC's character set, and its Unicode glyphs.

#include <cstdint>
#include <string>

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
