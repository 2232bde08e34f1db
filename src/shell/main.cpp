// brantok: stock keeping on the 80 x 25 text screen.

#include "database/database_lock.h"
#include "platform/console/cp437.h"
#include "platform/terminal/terminal.h"
#include "shell/command_line.h"
#include "shell/data_commands.h"
#include "shell/print_options.h"
#include "shell/startup.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc > 1 && IsDataCommand(argv[1])) return RunDataCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (argc > 1 && IsPrintOption(argv[1])) return RunPrintOption(argc, argv);
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.action == CommandLine::Action::Usage) {
        PrintUsage(stdout);
        return 0;
    }
    if (line.action == CommandLine::Action::Version) {
        std::printf("brantok %s\n", BRANTOK_VERSION);
        return 0;
    }
    if (line.action == CommandLine::Action::Refused) {
        std::fprintf(stderr, "brantok: unknown option %s\n", PrintableText(line.refused).c_str());
        PrintUsage(stderr);
        return 2;
    }
    const std::string& argument = line.database;
    std::string error;
    // The messages name the database's path or the terminal's type: shown, never obeyed.
    if (!LockDatabase(argument, error)) {
        std::fprintf(stderr, "%s\n", PrintableText(error).c_str());
        return ExitBusy;
    }
    if (!StartTerminal(error)) {
        UnlockDatabase();   // NAME.LCK goes with the refusal: nothing is left behind
        std::fprintf(stderr, "%s\n", PrintableText(error).c_str());
        return 1;
    }
    const ProgramResult result = RunProgram(argument);
    StopTerminal();
    // A database that another run came to hold while this one waited in its opening box.
    if (!RefusalAtEnd().empty()) std::fprintf(stderr, "%s\n", PrintableText(RefusalAtEnd()).c_str());
    if (result.runtimeError) std::fprintf(stderr, "Runtime error %d\n", result.code);
    return result.code;
}
