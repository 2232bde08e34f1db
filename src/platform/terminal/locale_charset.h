#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// The character sets a terminal that is not UTF-8 is met with in practice, as small
// built-in tables: the program is linked fully static, and the C library's conversion
// would load a module of its own into it.
//
// On such a terminal every code page 437 character goes out as the byte of the same
// character in the locale's set where the set has it; box lines, blocks and arrows as
// their readable ASCII forms (+ - = | # < > ^ v), whatever the set holds, so that frames
// look alike everywhere; anything else as ?, which cannot be misread as another letter
// or sign. Bytes typed on such a terminal are read back through the same table.

#include <cstdint>

enum class Charset : std::uint8_t { Utf8, Ascii, Latin1, Latin9, Windows1252, Koi8R };

// The set a codeset or locale name stands for ("UTF-8", "ISO-8859-15", "de_DE@euro",
// "ru_RU.KOI8-R", "ANSI_X3.4-1968" ...): UTF-8 and the four sets above; any other
// name, or none, is ASCII.
Charset CharsetOfName(const char* name);

// The byte that shows code page 437 character `c` on a terminal of set `set` (not
// UTF-8): printable ASCII, a byte of the set, or ?. Never a control byte.
std::uint8_t LocaleGlyph(Charset set, std::uint8_t c);

// The Unicode character of byte `b` (0x80..0xFF) typed on a terminal of set `set`, or 0
// where the set has none there.
char32_t LocaleCharacter(Charset set, std::uint8_t b);
