#include "platform/host/account.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// The name found, once per run (the real user does not change).
std::string accountName;
bool accountKnown = false;

// How long the name service may take to answer.
constexpr int NameServiceWaitMs = 2000;

std::uint64_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000000;
}

// The name of a password-file line ("name:password:uid:..."), when its uid is `uid`.
bool NameOfLine(const std::string& line, uid_t uid, std::string& name) {
    const std::size_t first = line.find(':');
    if (first == std::string::npos || first == 0) return false;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string::npos) return false;
    const std::size_t third = line.find(':', second + 1);
    const std::string id = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) return false;
    if (std::stoull(id) != static_cast<unsigned long long>(uid)) return false;
    name = line.substr(0, first);
    return true;
}

// The system's `getent passwd UID`: every source the system's name service has (the
// password file, systemd's, a directory service), asked by a program of the shared C
// library. False when it cannot be run, does not answer in time or knows no such id.
bool AskNameService(uid_t uid, std::string& name) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts with no signal blocked and every signal at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string id = std::to_string(static_cast<unsigned long>(uid));
    char program[] = "getent";
    char database[] = "passwd";
    char* argv[] = {program, database, id.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string answer;
    const std::uint64_t until = NowMs() + NameServiceWaitMs;
    bool timedOut = false;
    for (;;) {
        const std::uint64_t now = NowMs();
        if (now >= until) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(until - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (answer.size() < 65536) answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    const std::size_t end = answer.find('\n');
    return NameOfLine(answer.substr(0, end), uid, name);
}

// The password file itself, for a system where the name service cannot be asked.
bool ReadPasswordFile(uid_t uid, std::string& name) {
    std::FILE* file = std::fopen("/etc/passwd", "re");
    if (file == nullptr) return false;
    bool found = false;
    std::string line;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        if (c == EOF || c == '\n') {
            if (NameOfLine(line, uid, name)) {
                found = true;
                break;
            }
            line.clear();
            if (c == EOF) break;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fclose(file);
    return found;
}

}  // namespace

// The program is linked fully static, and a static program cannot use the C library's
// name service for this: the service loads the system's modules for it (systemd's, a
// directory service's), which need the shared C library and bring down a program that
// has its own. So the name is asked of the system's `getent`, which has the whole name
// service in the order the system sets, and only where that cannot run is the password
// file read directly.
std::string AccountNameOf(unsigned long uid) {
    const auto id = static_cast<uid_t>(uid);
    std::string name;
    if (!AskNameService(id, name) && !ReadPasswordFile(id, name)) name.clear();
    return name.empty() ? std::to_string(uid) : name;
}

std::string RealUserName() {
    if (accountKnown) return accountName;
    accountName = AccountNameOf(getuid());
    accountKnown = true;
    return accountName;
}

void ResetAccountForTest() {
    accountName.clear();
    accountKnown = false;
}
