#include "platform/ok.h"
