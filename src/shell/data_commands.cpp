#include "shell/data_commands.h"

#include "platform/console/cp437.h"

#include <cstdio>

bool IsDataCommand(const std::string& option) {
    return option == "--history" || option == "--export" || option == "--import";
}

int RunDataCommand(const std::vector<std::string>& args) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "--history") return RunHistory(rest);
    if (args[0] == "--export") return RunExport(rest);
    return RunImport(rest);
}

// The message names paths and texts from outside: none of their bytes may act on the terminal.
void TellError(const std::string& what) { std::fprintf(stderr, "brantok: %s\n", PrintableText(what).c_str()); }
