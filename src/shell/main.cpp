// brantok: stock keeping on the 80 x 25 text screen.

#include "database/database_lock.h"
#include "platform/terminal.h"
#include "shell/data_commands.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string argument = argc > 1 ? argv[1] : "";
    if (argument == "--help") {
        std::printf("Usage: brantok [DATABASE]\n"
                    "Stock keeping for the 80 x 25 text screen.\n"
                    "DATABASE is the parts file (extension .DB, default PARTFILE.DB in the\n"
                    "current directory); a name ending in / or \\ means PARTFILE.DB there.\n"
                    "Set BRANTOK_PRINTER to a file, a device or |command to print.\n"
                    "The database is locked while it is open (NAME.LCK beside it): a second\n"
                    "run on it is refused with a line on standard error and exit status 1.\n"
                    "\n"
                    "  brantok --history [DATABASE [PART ...]]  the movement journal (DATABASE.JNL)\n"
                    "  brantok --export [DATABASE]              the stock list as CSV on standard output\n"
                    "  brantok --import FILE.csv [DATABASE]     parts added and changed from a CSV file\n");
        return 0;
    }
    if (IsDataCommand(argument)) return RunDataCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (argument == "--version") {
        std::printf("brantok %s\n", BRANTOK_VERSION);
        return 0;
    }
    std::string error;
    if (!LockDatabase(argument, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return ExitBusy;
    }
    if (!StartTerminal(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const ProgramResult result = RunProgram(argument);
    StopTerminal();
    if (result.runtimeError) std::fprintf(stderr, "Runtime error %d\n", result.code);
    return result.code;
}
