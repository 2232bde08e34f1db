#pragma once
// The size of the running program's own executable file.

#include <cstdint>

// Size in bytes of the executable this process was started from, or -1 when it cannot
// be found.
std::int64_t SelfExecutableBytes();
