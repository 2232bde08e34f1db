#pragma once
// The ends of the program.
//
// The usual ends (F10 on the EDIT screen, the start given up in its error box) return to
// the top of the program. The ends from deep inside are EndProgram (an orderly end, exit
// code 0 for every end the program chooses) and RunTimeError (a fatal failure no error box
// covers): both unwind to the top. Either way the top runs the exit handler when it is
// installed and returns the code. Nothing inside the program calls std::exit.
//
// The exit handler itself (the user's screen, cursor and directory back, the database
// closed) belongs to the top of the program; it is registered here once at start, and
// the layer that opens the database installs it, so no lower layer has to know it.

#include "platform/dos_error.h"

struct ProgramEnd {
    int code;
    bool runtimeError;
};

[[noreturn]] void EndProgram(int code);
// A run-time error ends the program with the error's number as its exit status.
[[noreturn]] void RunTimeError(DosError error);

// The clean-up to run at the end, given by the top of the program.
void RegisterExitHandler(void (*handler)());
// Puts the registered clean-up into force (the database has been opened).
void InstallExitHandler();
bool ExitHandlerInstalled();
// Runs the clean-up when it is installed, taking it out of force first, so that it runs
// at most once.
void RunExitHandler();

void ResetProgramEndForTest();
