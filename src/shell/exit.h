#pragma once
// The ends of the program.
//
// The program ends in one way: EndProgram (an orderly end, exit code 0 for every end the
// program chooses) or RunTimeError (a fatal failure no error box covers). Both unwind to
// RunProgram (shell/startup.h), which runs ExitHandler when it is installed and returns
// the code. Nothing inside the program calls std::exit.

#include <string>

struct ProgramEnd {
    int code;
    bool runtimeError;
};

[[noreturn]] void EndProgram(int code);
[[noreturn]] void RunTimeError(int number);

// The shutdown routine: the user's screen, cursor and directory back, the disks reset and
// the database closed. Installed by OpenDatabase; runs at most once.
void InstallExitHandler();
bool ExitHandlerInstalled();
void ExitHandler();

void ResetExitForTest();
