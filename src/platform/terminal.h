#pragma once
// The real terminal: raw keyboard from /dev/tty, the cell memory of the console
// presented with only what changed, code page 437 as Unicode glyphs, PC colours,
// cursor shapes, the alternate screen, resize and too-small notices, and the terminal
// given back as it was on every end, signals and crashes included.

#include <string>

// Checks that standard input and output are a terminal, opens /dev/tty, enters raw mode
// and the alternate screen, installs the signal handlers and fills Platform (see
// platform/platform.h) with the terminal's procedures. Returns false, with a one-line
// reason in `error`, when there is no terminal to run on; nothing is changed then.
bool StartTerminal(std::string& error);

// Leaves the alternate screen, restores the cursor shape, visibility and the terminal
// modes found at start. Safe to call more than once.
void StopTerminal();
