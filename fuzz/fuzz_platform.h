#pragma once
// The platform for the fuzz targets: keys come from the fuzzer's bytes, time is virtual,
// nothing is shown. When the keys run out the program ends as if it had been told to
// (through EndProgram), so that the shutdown runs and nothing is left open.
//
// The checks every run makes: every picture the program presents is painted into
// terminal bytes as the real terminal gets them, and a stand-in terminal fed with them
// must then show every cell's glyph (fuzz_terminal.h): no byte of a record reaches the
// terminal as a control byte or an escape sequence. The EDIT screen never waits for a
// key with a pop-up window still open, and no other screen waits with none; pop-ups
// never nest deeper than the window stack holds; what the EDIT screen shows when it
// waits agrees with the index (EditScreenIsWaiting); and whatever else a target asks for
// at those moments.

#include "platform/terminal/cell_style.h"
#include "platform/platform.h"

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
void UseFuzzPlatform(FuzzKeyboard keyboard, int (*fileFault)(FileOp, const char*) = nullptr,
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
inline const std::string F1{"\0\x3B", 2}, F2{"\0\x3C", 2}, F3{"\0\x3D", 2}, F4{"\0\x3E", 2},
    F5{"\0\x3F", 2}, F6{"\0\x40", 2}, F7{"\0\x41", 2}, F8{"\0\x42", 2}, F9{"\0\x43", 2},
    F10{"\0\x44", 2}, Up{"\0\x48", 2}, Down{"\0\x50", 2}, Left{"\0\x4B", 2}, Right{"\0\x4D", 2},
    PgUp{"\0\x49", 2}, PgDn{"\0\x51", 2}, Home{"\0\x47", 2}, End{"\0\x4F", 2},
    CtrlRight{"\0\x74", 2}, CtrlLeft{"\0\x73", 2}, Ins{"\0\x52", 2}, Del{"\0\x53", 2},
    ShiftF1{"\0\x54", 2}, Enter{"\r"}, Esc{"\x1b"}, Backspace{"\b"};
}
