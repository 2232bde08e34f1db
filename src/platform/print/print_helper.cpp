#include "platform/print/print_helper.h"

#include "platform/print/print_contract.h"

#include <cerrno>
#include <climits>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef BRANTOK_INSTALL_BINDIR
#define BRANTOK_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace {

// Owned here; put back by ResetPrintHelperForTest.
struct HelperState {
    bool forTest = false;
    std::string testPath;
};

HelperState helper;

bool Executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    const std::string exe(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string{} : exe.substr(0, slash);
}

}  // namespace

std::string PrintHelperPath() {
    if (helper.forTest) return helper.testPath;
    for (const std::string& dir : {OwnDirectory(), std::string(BRANTOK_INSTALL_BINDIR)}) {
        if (dir.empty()) continue;
        const std::string path = dir + "/" + std::string(PrintHelperName);
        if (Executable(path)) return path;
    }
    return {};
}

void SetPrintHelperForTest(const std::string& path) {
    helper.forTest = true;
    helper.testPath = path;
}

void ResetPrintHelperForTest() { helper = HelperState{}; }

void SeeChildEnds() {
    struct sigaction now {};
    if (sigaction(SIGCHLD, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) std::signal(SIGCHLD, SIG_DFL);
}

int RunPrintHelper(const std::string& helper, const std::vector<std::string>& arguments) {
    SeeChildEnds();
    std::vector<std::string> args{helper};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
