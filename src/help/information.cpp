#include "help/information.h"

// Not yet built: the information screen.

void ShowInformation() {}
