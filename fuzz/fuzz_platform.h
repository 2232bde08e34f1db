#pragma once
// The platform for the fuzz targets: keys come from the fuzzer's bytes, time is virtual,
// nothing is shown. When the keys run out the program ends as if it had been told to
// (through EndProgram), so that the shutdown runs and nothing is left open.
//
// The checks every run makes: every picture the program presents is painted into
// terminal bytes as the real terminal gets them, and the model terminal fed with them
// (tests/platform/terminal_model.h, shared with the painter's tests) must then show every
// cell's glyph and colours: no byte of a record reaches the terminal as a control byte or
// an escape sequence. The EDIT screen never waits for a
// key with a pop-up window still open, and no other screen waits with none; pop-ups
// never nest deeper than the window stack holds; what the EDIT screen shows when it
// waits agrees with the index (EditScreenIsWaiting); and whatever else a target asks for
// at those moments.

#include "platform/terminal/cell_style.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzKeyboard {
    // The whole keyboard: PC key bytes (a character, or 0 and a scan code).
    std::string keys;
    // Byte positions whose key is already waiting when the program merely asks whether a
    // key is there (a key struck during a print run). Every other key only comes when
    // the program waits for one, so that a print run is not cut short by the keys
    // meant for the screens after it.
    std::vector<bool> typedAhead;
};

// Installs the fuzz platform. fileFault (may be null) is asked before every DOS file
// operation; editScreenWaits (may be null) runs whenever the EDIT screen waits for a key.
void UseFuzzPlatform(FuzzKeyboard keyboard, DosError (*fileFault)(FileOp, const char*) = nullptr,
                     void (*editScreenWaits)() = nullptr);

// The kind of terminal the pictures are painted for (UTF-8 by default).
void SetFuzzTerminal(const PaintStyle& terminal);

// How many key bytes the program has taken since UseFuzzPlatform.
std::size_t FuzzKeysTaken();

// True when the screen shows the EDIT screen waiting for a key: its highlight bar across
// a list row and its " Edit " label. Whenever it waits, the status row's counter must
// show the number of parts and a position among them, the highlight a row of the list,
// and (while FuzzCheckRows is set) the highlighted row the part number at that position
// of the index. A target clears FuzzCheckRows once a read may have failed: the EDIT
// screen then passes over the rows it could not read.
bool EditScreenIsWaiting();
extern bool FuzzCheckRows;

// Reports a broken invariant with the screen as it stands, then aborts (the fuzzer keeps
// the input as a crasher).
[[noreturn]] void FuzzFailure(const std::string& what);

// A fresh empty directory for this run, its absolute path returned: in memory
// (/dev/shm) where the machine has it, so that the commits to disk cost nothing. The
// current directory is never changed, so that the fuzzer's corpus and crash files land
// where it was started. The directory is removed when the fuzzer exits; those left by
// fuzzer processes that crashed are removed by the next one.
std::string FreshDirectory(const std::string& name);

// The whole of a file; ok is false when it cannot be read.
std::string ReadWholeFile(const char* path, bool& ok);

// The PC key bytes of the keys the targets use.
namespace fuzzkeys {
inline std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline std::string F(int n) { return Extended(Scan::Fkey(Scan::F1, n)); }
inline const std::string F1 = F(1), F2 = F(2), F3 = F(3), F4 = F(4), F5 = F(5), F6 = F(6), F7 = F(7),
    F8 = F(8), F9 = F(9), F10 = F(10), Up = Extended(Scan::Up), Down = Extended(Scan::Down),
    Left = Extended(Scan::Left), Right = Extended(Scan::Right), PgUp = Extended(Scan::PgUp),
    PgDn = Extended(Scan::PgDn), Home = Extended(Scan::Home), End = Extended(Scan::End),
    CtrlRight = Extended(Scan::CtrlRight), CtrlLeft = Extended(Scan::CtrlLeft), Ins = Extended(Scan::Ins),
    Del = Extended(Scan::Del), ShiftF1 = Extended(Scan::ShiftF1), Enter{"\r"}, Esc{"\x1b"}, Backspace{"\b"};
}
