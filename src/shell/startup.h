#pragma once
// The program from start-up to its end.

#include <string>
#include <vector>

struct ProgramResult {
    int code;            // the exit code
    bool runtimeError;   // true when it ended through a run-time error
};

// Runs the program on an already set-up platform: start-up in its fixed order, the EDIT
// screen, and the shutdown on whatever end. `argument` is the first command-line
// argument (empty when there is none).
ProgramResult RunProgram(const std::string& argument);

// The program on the database named in args[0] (PARTFILE.DB when args is empty): the
// database locked, the terminal started, RunProgram, the terminal stopped; the exit status.
// A refusal (the database busy, no terminal) is a line on standard error.
int RunOnDatabase(const std::vector<std::string>& args);

// Every global of the program back to its state at program start. For tests.
void ResetProgramState();
