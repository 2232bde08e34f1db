#pragma once
// The real terminal: raw keyboard from /dev/tty, the cell memory of the console
// presented with only what changed, code page 437 as Unicode glyphs, PC colours,
// cursor shapes, the alternate screen, resize and too-small notices, and the terminal
// given back as it was on every end, signals and crashes included.
//
// The pieces: platform/terminal/key_decoder.h (terminal bytes to PC keys), platform/terminal/screen_painter.h
// (the bytes of a picture), platform/terminal/cell_style.h (glyphs, colours, cursor looks),
// platform/terminal/tty.h (the device, raw mode, signals).

#include <string>
#include <vector>

// Checks that standard input and output are a terminal, opens /dev/tty, enters raw mode
// and the alternate screen, installs the signal handlers and fills Platform (see
// platform/platform.h) with the terminal's procedures. Returns false, with a one-line
// reason in `error`, when there is no terminal to run on; nothing is changed then.
bool StartTerminal(std::string& error);

// Leaves the alternate screen, restores the cursor shape, visibility and the terminal
// modes found at start, and puts the null platform back. Safe to call more than once.
void StopTerminal();

// Run by a signal that ends the program, once the terminal is restored and before the
// signal's own end: only calls that are safe in a signal handler.
void SetSignalEndHook(void (*hook)());

// The bytes read from the terminal since the last call (at most the last 64), for the
// key viewer that shows what a key sends.
std::string TakeTerminalInput();

// What StartTerminal writes first: the alternate screen, no automatic wrap at the right
// edge. Written again when the program continues after a stop.
std::string TerminalSetupBytes();
// What gives the terminal back: colours, a visible cursor of the terminal's own shape,
// automatic wrap, the user's screen.
std::string TerminalRestoreBytes(bool linuxConsole);
// The notice shown while the terminal is smaller than 80 x 24: what size it is, what
// is needed and how to get it, and either that F10 leaves (`f10Leaves`) or that keys do
// nothing meanwhile, in whole words wrapped to its width (from 20 columns; narrower,
// each line is cut), as many lines as it has rows.
std::vector<std::string> TooSmallNotice(int cols, int rows, bool f10Leaves);

// Stops the terminal if it runs and forgets its state. For tests.
void ResetTerminalForTest();
