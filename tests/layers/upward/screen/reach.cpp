#include "platform/terminal/inner.h"
