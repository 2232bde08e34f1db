#pragma once
// Where the print helper, brantok-print, is: the program that renders print files as PDF
// and talks to the print spooler, so that this program links none of those libraries.

#include <string>
#include <vector>

// The helper beside the running program, else the one in the directory the program is
// installed to; empty when there is none.
std::string PrintHelperPath();

// For tests: this helper instead (empty: none at all) until the reset.
void SetPrintHelperForTest(const std::string& path);
void ResetPrintHelperForTest();

// A file name as the helper's command line takes it: one that starts with "-" (the
// helper's standard input, or one of its options) is given as "./-...".
std::string HelperFileName(const std::string& path);

// Runs the helper with these arguments, its output and messages going where the
// program's go, and waits for it: its exit status, or -1 when it could not be started.
int RunPrintHelper(const std::string& helper, const std::vector<std::string>& arguments);

// Runs the program (args[0], a path or a name looked for in PATH) with `input` on its
// standard input, its messages going where the program's go, and waits for it. Its
// standard output is kept in `output`, or goes nowhere when that is null. Its exit
// status, or -1 when it could not be started or was ended by a signal.
int RunWithInput(const std::vector<std::string>& args, const std::string& input, std::string* output);

// Lets the program see how the programs it starts end: SIGCHLD ignored (as a parent may
// hand it down) has the system reap them unseen, so that a printer command that failed
// would pass for one that printed. Puts SIGCHLD back to its default; called before each
// start.
void SeeChildEnds();
