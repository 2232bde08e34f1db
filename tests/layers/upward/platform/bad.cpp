#include "screen/windows.h"
