#include "platform/print/command_group.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The groups started and not yet seen ended.
std::vector<pid_t> groups;
bool atExit = false;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Members of the group that have ended and come back to the program.
void Reap(pid_t group) {
    int status = 0;
    while (waitpid(-group, &status, WNOHANG) > 0) {
    }
}

bool Gone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }

}  // namespace

void WatchCommandGroup(pid_t group) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    groups.push_back(group);
    if (!atExit) {
        atExit = true;
        std::atexit(EndCommandGroups);
    }
}

void EndCommandGroup(pid_t group, int graceMs) {
    if (group <= 0) return;
    const long long killAt = NowMs() + graceMs;
    const long long giveUpAt = killAt + 2000;   // a member that cannot be ended (stuck in the kernel)
    bool termed = false;
    for (;;) {
        Reap(group);
        if (Gone(group) || NowMs() >= giveUpAt) break;
        const bool late = NowMs() >= killAt;
        if (late || !termed) kill(-group, late ? SIGKILL : SIGTERM);
        termed = true;
        usleep(2000);
    }
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    if (groups.empty()) prctl(PR_SET_CHILD_SUBREAPER, 0);
}

void EndCommandGroups() {
    const std::vector<pid_t> left = groups;
    for (const pid_t group : left) EndCommandGroup(group, 300);
}
