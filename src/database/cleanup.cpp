#include "database/cleanup.h"

// Not yet built: the cleanup.

void CleanUpDatabase() {}
