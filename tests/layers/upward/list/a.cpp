#include "help/x.h"
