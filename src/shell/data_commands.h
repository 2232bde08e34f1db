#pragma once
// The options that work on a database from the command line, without the screen:
// --history, --export, --import, --labels and --who. Each prints to standard output and
// error and gives
// the exit status.

#include <string>
#include <vector>

// The commands (args: those after the option); the exit status.
int RunHistory(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunImport(const std::vector<std::string>& args);
int RunLabels(const std::vector<std::string>& args);
int RunWho(const std::vector<std::string>& args);

// "brantok: what" on standard error.
void TellError(const std::string& what);
