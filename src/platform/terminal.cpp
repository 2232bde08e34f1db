#include "platform/terminal.h"

// Not yet built: the real terminal.

bool StartTerminal(std::string& error) {
    error = "brantok: the terminal is not supported yet";
    return false;
}

void StopTerminal() {}
