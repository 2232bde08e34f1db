#pragma once
// The platform for the fuzz targets: keys come from the fuzzer's bytes, time is virtual,
// nothing is shown. When the keys run out the program ends as if it had been told to
// (through EndProgram), so that the shutdown runs and nothing is left open.

#include <cstddef>
#include <cstdint>
#include <string>

// Installs the fuzz platform with these PC key bytes as the whole keyboard.
void UseFuzzPlatform(const std::string& keyBytes);

// True when the screen shows the EDIT screen waiting for a key: its highlight bar across
// a list row and its " Edit " label.
bool EditScreenIsWaiting();

// A fresh empty directory made the current one for this run (removed and made again).
void EnterFreshDirectory(const std::string& name);

// The PC key bytes of a few keys the targets script.
namespace fuzzkeys {
inline const std::string F1{"\0\x3B", 2}, F2{"\0\x3C", 2}, F3{"\0\x3D", 2}, F4{"\0\x3E", 2},
    F5{"\0\x3F", 2}, F6{"\0\x40", 2}, F9{"\0\x43", 2}, F10{"\0\x44", 2}, Up{"\0\x48", 2},
    Down{"\0\x50", 2}, Left{"\0\x4B", 2}, Right{"\0\x4D", 2}, PgUp{"\0\x49", 2}, PgDn{"\0\x51", 2},
    Home{"\0\x47", 2}, End{"\0\x4F", 2}, CtrlRight{"\0\x74", 2}, CtrlLeft{"\0\x73", 2},
    Ins{"\0\x52", 2}, Del{"\0\x53", 2}, Enter{"\r"}, Esc{"\x1b"}, Backspace{"\b"};
}
