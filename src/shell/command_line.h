#pragma once
// The command line: the database to open, or a request for the usage or the version.

#include <cstdio>
#include <string>

struct CommandLine {
    enum class Action { Run, Usage, Version, Refused };
    Action action = Action::Run;
    std::string database;   // the first argument that is not an option ("" when none)
    std::string refused;    // the argument refused, for the message
};

// Reads the arguments as Linux programs do: -h / --help and -V / --version; "--" ends
// the options, so what follows is a name even when it starts with "-"; any other
// argument that starts with "-" is refused. Arguments after the database are ignored.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The usage, as --help prints it.
void PrintUsage(std::FILE* to);
