/*
 * Ends the program by throwing ProgramEnd up to the top, and holds one clean-up handler that runs
 * only when it is both registered and installed.
 */
#include "platform/host/program_end.h"

namespace {
void (*registeredExitHandler)() = nullptr;
bool exitHandlerInstalled = false;
}  // namespace

void EndProgram(int code) { throw ProgramEnd{code, false}; }

void RunTimeError(DosError error) { throw ProgramEnd{DosErrorNumber(error), true}; }

void RegisterExitHandler(void (*handler)()) { registeredExitHandler = handler; }

void InstallExitHandler() { exitHandlerInstalled = true; }

bool ExitHandlerInstalled() { return exitHandlerInstalled; }

void RunExitHandler() {
    if (!exitHandlerInstalled) return;
    // A handler that gets back here itself returns at the check above instead of recursing.
    exitHandlerInstalled = false;
    if (registeredExitHandler) registeredExitHandler();
}

void ResetProgramEndForTest() {
    registeredExitHandler = nullptr;
    exitHandlerInstalled = false;
}
