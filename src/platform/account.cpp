/*
 * Looks up the real user id with the reentrant getpwuid_r and falls back to the decimal id when no
 * usable name is found.
 */
#include "platform/account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

std::string RealUserName() {
    const uid_t uid = getuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, which this floor also covers.
    if (size < 1024) size = 1024;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // The buffer grows while the entry does not fit.
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') return found->pw_name;
    return std::to_string(static_cast<unsigned long>(uid));
}
