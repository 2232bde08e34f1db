#pragma once
// The PC keyboard's scan codes: the byte that follows a 0 from ReadKeyByte for an
// extended key (platform/platform.h). The real terminal's key decoder produces them,
// the screen layer's key codes are built on them (screen/keys.h), the tests type them
// and the key viewer names them. Anything may include this.

#include <cstdint>

namespace Scan {

constexpr std::uint8_t CtrlAt = 3;      // Ctrl-2 / Ctrl-@ / Ctrl-Space
constexpr std::uint8_t ShiftTab = 15;

// F1..F10 alone and with Shift, Ctrl and Alt: the first of ten codes in a row each.
constexpr std::uint8_t F1 = 59;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t ShiftF1 = 84;
constexpr std::uint8_t CtrlF1 = 94;
constexpr std::uint8_t AltF1 = 104;
// Fn (1..10) with its modifier: Fkey(F1, n), Fkey(ShiftF1, n), ...
constexpr std::uint8_t Fkey(std::uint8_t first, int n) { return static_cast<std::uint8_t>(first + n - 1); }

constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Ins = 82;
constexpr std::uint8_t Del = 83;
constexpr std::uint8_t CtrlLeft = 115;
constexpr std::uint8_t CtrlRight = 116;
constexpr std::uint8_t CtrlEnd = 117;
constexpr std::uint8_t CtrlPgDn = 118;
constexpr std::uint8_t CtrlHome = 119;
// Alt-1 .. Alt-9, Alt-0, Alt-hyphen, Alt-=: 120 .. 131 (the program sees up to 127).
constexpr std::uint8_t AltDigit1 = 120;

// Alt with a letter A..Z: the scan code of the letter's key.
constexpr std::uint8_t AltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t AltO = AltLetter['O' - 'A'];
constexpr std::uint8_t AltX = AltLetter['X' - 'A'];
// The letter keys' codes run from Q (16) to M (50).
constexpr std::uint8_t FirstLetter = 16;
constexpr std::uint8_t LastLetter = 50;

}  // namespace Scan
