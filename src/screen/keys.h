#pragma once
// Key codes, the key readers and the speaker sounds.
//
// A KeyCode is one byte: the character of an ordinary key, or 128 + the scan code of an
// extended key (function, cursor and editing keys, Alt and Ctrl combinations).

#include "platform/scan_codes.h"

#include <cstdint>

using KeyCode = std::uint8_t;

// The KeyCode of an extended key.
constexpr KeyCode ExtendedKey(std::uint8_t scan) { return static_cast<KeyCode>(128 + scan); }

constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEsc = 27;
constexpr KeyCode KeyF1 = ExtendedKey(Scan::Fkey(Scan::F1, 1));
constexpr KeyCode KeyF2 = ExtendedKey(Scan::Fkey(Scan::F1, 2));
constexpr KeyCode KeyF3 = ExtendedKey(Scan::Fkey(Scan::F1, 3));
constexpr KeyCode KeyF4 = ExtendedKey(Scan::Fkey(Scan::F1, 4));
constexpr KeyCode KeyF5 = ExtendedKey(Scan::Fkey(Scan::F1, 5));
constexpr KeyCode KeyF6 = ExtendedKey(Scan::Fkey(Scan::F1, 6));
constexpr KeyCode KeyF7 = ExtendedKey(Scan::Fkey(Scan::F1, 7));
constexpr KeyCode KeyF8 = ExtendedKey(Scan::Fkey(Scan::F1, 8));
constexpr KeyCode KeyF9 = ExtendedKey(Scan::Fkey(Scan::F1, 9));
constexpr KeyCode KeyF10 = ExtendedKey(Scan::F10);
constexpr KeyCode KeyHome = ExtendedKey(Scan::Home);
constexpr KeyCode KeyUp = ExtendedKey(Scan::Up);
constexpr KeyCode KeyPgUp = ExtendedKey(Scan::PgUp);
constexpr KeyCode KeyLeft = ExtendedKey(Scan::Left);
constexpr KeyCode KeyRight = ExtendedKey(Scan::Right);
constexpr KeyCode KeyEnd = ExtendedKey(Scan::End);
constexpr KeyCode KeyDown = ExtendedKey(Scan::Down);
constexpr KeyCode KeyPgDn = ExtendedKey(Scan::PgDn);
constexpr KeyCode KeyIns = ExtendedKey(Scan::Ins);
constexpr KeyCode KeyDel = ExtendedKey(Scan::Del);
constexpr KeyCode KeyCtrlLeft = ExtendedKey(Scan::CtrlLeft);
constexpr KeyCode KeyCtrlRight = ExtendedKey(Scan::CtrlRight);
static_assert(KeyF1 == 187 && KeyF10 == 196 && KeyDel == 211 && KeyCtrlRight == 244);

// Waits for a key and returns its code; never 0.
KeyCode ReadKeyCode();
// Returns the first key that is Enter or an extended key; rings the bell for others.
KeyCode WaitCommandKey();
// What WaitCommandKeyOrChange returns when another run changed the database before a
// key came (no key has the code 0).
constexpr KeyCode DatabaseChanged = 0;
// As WaitCommandKey, while following the database (platform/files/change_watch.h):
// returns DatabaseChanged as soon as another run's change is noticed.
KeyCode WaitCommandKeyOrChange();
// As ReadKeyCode, while following the database: DatabaseChanged when another run's
// change came before a key.
KeyCode ReadKeyCodeOrChange();
// The console bell: BEL written through the console.
void Beep();

void Tone(std::uint16_t pitch, std::uint16_t multiplier, std::uint16_t duration);
void Silence(std::uint16_t duration);
void SuccessChime();
void ErrorBuzz();
