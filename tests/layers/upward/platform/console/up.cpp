#include "platform/files/dos.h"
