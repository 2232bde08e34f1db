#include "list/y.h"
