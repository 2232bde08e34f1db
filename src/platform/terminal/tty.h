#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// The terminal device itself: /dev/tty in raw mode, its modes as found kept for the
// way back, and the signal handlers that give the terminal back on every end.
//
// The bytes that restore the terminal (and those that set it up again after a stop) are
// built before any handler can run; the handlers use only write, tcsetattr and the
// speaker ioctl, then let the signal take its default course.

#include <cstddef>
#include <string>
#include <string_view>

// Opens /dev/tty and keeps its modes. False, with a one-line reason, when it cannot.
bool TtyOpen(std::string& error);

// The bytes written to give the terminal back (`restore`) and to set it up again after
// the program was stopped and continued (`setup`). At most 127 bytes each.
void TtySetBytes(std::string_view restore, std::string_view setup);

// Raw mode: no echo, no line editing, no signals from keys (Ctrl-C, Ctrl-Z, Ctrl-\ are
// bytes), no flow control (Ctrl-S is a byte), CR not turned into LF, breaks ignored.
bool TtyRaw(std::string& error);

// Installs the handlers. Ending signals (SIGTERM, SIGHUP, SIGINT from kill, SIGQUIT ...)
// and crashes (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL ...) restore the terminal and
// then take their default action; a signal ignored at start stays ignored. SIGTSTP
// restores the terminal and stops; SIGCONT sets it up again and asks for a repaint;
// SIGWINCH asks for a repaint. SIGPIPE is caught and does nothing: a write to a pipe
// whose reader has gone fails with EPIPE instead of ending the program.
void TtyInstallSignals();

// The terminal's descriptor, or -1.
int TtyFd();
// A descriptor that becomes readable when a signal has asked for a repaint.
int TtyWakeFd();
// Empties the wake descriptor; true when a repaint was asked for since the last call.
bool TtyTakeRepaint();

// Writes all the bytes to the terminal (one write unless the terminal takes less).
void TtyWrite(std::string_view bytes);
// The setup bytes (TtySetBytes) go out in front of the next write, whatever ends it (the
// first picture, a refusal's restore, a signal): the start makes one write fewer.
void TtySetUpWithNextWrite();

// The terminal's size; 80 x 25 when it cannot be told.
void TtySize(int& cols, int& rows);

// True on a Linux virtual console (where the PC speaker can be driven).
bool TtyIsLinuxConsole();
// The PC speaker of a Linux virtual console: on at `hz`, off for 0. Does nothing elsewhere.
void TtySound(unsigned hz);

// Gives the terminal back: speaker off, the restore bytes, the modes as found, the
// signal handlers as found; closes the descriptors. Safe to call when not open.
void TtyClose();
// Runs what an ending signal runs beyond the terminal (SetSignalEndHook), for an end that
// comes without the signal: the terminal found gone before its hang-up arrived, or with
// hang-ups ignored.
void TtyRunSignalEndHook();
