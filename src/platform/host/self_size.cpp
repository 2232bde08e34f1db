/*
 * Follows the /proc/self/exe link with stat, so it needs /proc mounted.
 */
#include "platform/host/self_size.h"

#include <sys/stat.h>

std::int64_t SelfExecutableBytes() {
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}
