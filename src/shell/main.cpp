// brantok: stock keeping on the 80 x 25 text screen.

#include "shell/option_table.h"

int main(int argc, char** argv) { return RunCommandLine(Arguments(argv + 1, argv + argc)); }
