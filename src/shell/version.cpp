#include "shell/version.h"

// The number comes from the build, given to this file alone: a new one rebuilds one file.
const char* ProgramVersion() { return BRANTOK_VERSION; }
