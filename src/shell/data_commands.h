#pragma once
// The options that work on a database from the command line, without the screen:
// --history, --export and --import. Each prints to standard output and error and gives
// the exit status.

#include <string>
#include <vector>

// True for an option named here.
bool IsDataCommand(const std::string& option);

// Runs the option in args[0] with the arguments after it; the exit status.
int RunDataCommand(const std::vector<std::string>& args);

// The commands themselves (args without the option).
int RunHistory(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunImport(const std::vector<std::string>& args);

// "brantok: what" on standard error.
void TellError(const std::string& what);
