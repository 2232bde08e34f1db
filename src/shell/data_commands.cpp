#include "shell/data_commands.h"

#include "platform/console/cp437.h"

#include <cstdio>

// The message names paths and texts from outside: none of their bytes may act on the terminal.
void TellError(const std::string& what) { std::fprintf(stderr, "brantok: %s\n", PrintableText(what).c_str()); }
