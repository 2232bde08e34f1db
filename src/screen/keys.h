#pragma once
// Key codes, the key readers and the speaker sounds.
//
// A KeyCode is one byte: the character of an ordinary key, or 128 + the scan code of an
// extended key (function, cursor and editing keys, Alt and Ctrl combinations).

#include <cstdint>

using KeyCode = std::uint8_t;

constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEsc = 27;
constexpr KeyCode KeyF1 = 187;
constexpr KeyCode KeyF2 = 188;
constexpr KeyCode KeyF3 = 189;
constexpr KeyCode KeyF4 = 190;
constexpr KeyCode KeyF5 = 191;
constexpr KeyCode KeyF6 = 192;
constexpr KeyCode KeyF7 = 193;
constexpr KeyCode KeyF8 = 194;
constexpr KeyCode KeyF9 = 195;
constexpr KeyCode KeyF10 = 196;
constexpr KeyCode KeyHome = 199;
constexpr KeyCode KeyUp = 200;
constexpr KeyCode KeyPgUp = 201;
constexpr KeyCode KeyLeft = 203;
constexpr KeyCode KeyRight = 205;
constexpr KeyCode KeyEnd = 207;
constexpr KeyCode KeyDown = 208;
constexpr KeyCode KeyPgDn = 209;
constexpr KeyCode KeyIns = 210;
constexpr KeyCode KeyDel = 211;
constexpr KeyCode KeyCtrlLeft = 243;
constexpr KeyCode KeyCtrlRight = 244;

// Waits for a key and returns its code; never 0.
KeyCode ReadKeyCode();
// Returns the first key that is Enter or an extended key; rings the bell for others.
KeyCode WaitCommandKey();
// The console bell: BEL written through the console.
void Beep();

void Tone(std::uint16_t pitch, std::uint16_t multiplier, std::uint16_t duration);
void Silence(std::uint16_t duration);
void SuccessChime();
void ErrorBuzz();
