/*
 * Finds the executable that print jobs go to and runs programs as child processes. Both runners
 * first see to SIGCHLD, then build an argument vector, fork, exec and collect the exit status
 * through WaitFor. RunWithInput adds a pipe each way and pumps both between the fork and the wait.
 * The state kept between calls is the test override, which PrintHelperPath consults before it
 * looks on disk.
 */
#include "platform/print/print_helper.h"

#include "platform/print/print_contract.h"

#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <poll.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef BRANTOK_INSTALL_BINDIR
#define BRANTOK_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace {

// Owned here; put back by ResetPrintHelperForTest.
struct HelperState {
    // A flag of its own, since an empty testPath is a valid override: no helper at all.
    bool forTest = false;
    std::string testPath;
};

HelperState helper;

// A directory can pass the X_OK check too, hence the test for a regular file.
bool Executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating null, so the length it returned bounds the string.
    const std::string exe(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string{} : exe.substr(0, slash);
}

}  // namespace

std::string PrintHelperPath() {
    if (helper.forTest) return helper.testPath;
    for (const std::string& dir : {OwnDirectory(), std::string(BRANTOK_INSTALL_BINDIR)}) {
        // An empty directory would turn into a path at the root, "/" plus the name.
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
    // Only an ignored SIGCHLD is changed; a handler the program installed stays.
    if (sigaction(SIGCHLD, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) std::signal(SIGCHLD, SIG_DFL);
}

namespace {

// The pointers lead into the strings of `args`, which must stay alive and unchanged until the
// exec.
std::vector<char*> ArgvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// A wait interrupted by a signal is taken up again; a child ended by a signal gives -1, as a
// failed wait does.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the input and takes the output at once, so that neither side waits on a full
// pipe (`in` does not block); the input ends early when the program stops reading.
void Exchange(int in, const std::string& input, int out, std::string* output) {
    std::size_t at = 0;
    if (input.empty()) {
        close(in);
        in = -1;
    }
    while (in >= 0 || out >= 0) {
        // poll skips a negative descriptor and leaves its revents 0, so a closed side drops out of
        // the loop.
        pollfd fds[2] = {{in, POLLOUT, 0}, {out, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (in >= 0 && fds[0].revents != 0) {
            const ssize_t n = write(in, input.data() + at, input.size() - at);
            if (n > 0) at += static_cast<std::size_t>(n);
            // After 65536 of 100000 bytes, `at` is 65536 and the next write offers the other
            // 34464. EPIPE, from a reader that has gone, closes this side early.
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || at == input.size()) {
                close(in);
                in = -1;
            }
        }
        if (out >= 0 && fds[1].revents != 0) {
            char buffer[65536];
            const ssize_t n = read(out, buffer, sizeof buffer);
            // Output nobody wants is still read, or the child would block on a full pipe.
            if (n > 0 && output != nullptr) output->append(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                close(out);
                out = -1;
            }
        }
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
}

}  // namespace

std::string HelperFileName(const std::string& path) { return path.rfind('-', 0) == 0 ? "./" + path : path; }

int RunPrintHelper(const std::string& helper, const std::vector<std::string>& arguments) {
    SeeChildEnds();
    std::vector<std::string> args{helper};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgvOf(args);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execv(argv[0], argv.data());
        // _exit leaves the stdio buffers copied from the parent unflushed and its exit handlers
        // unrun.
        _exit(127);
    }
    return WaitFor(pid);
}

int RunWithInput(const std::vector<std::string>& arguments, const std::string& input, std::string* output) {
    if (arguments.empty()) return -1;
    SeeChildEnds();
    std::vector<std::string> args = arguments;
    std::vector<char*> argv = ArgvOf(args);
    int in[2];
    int out[2];
    // The copies dup2 makes lose close-on-exec, the originals keep it. A child still holding in[1]
    // would never see the end of its own input.
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    // With this copy open, reading out[0] would never reach the end.
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return -1;
    }
    // Our end of its input does not wait: a program that writes as it reads (tee, cat)
    // stops reading while its output is full, and that output is taken between writes.
    fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
    // A program that stops reading must not end this one.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // Set after the fork, since an ignored signal stays ignored across exec and the child would
    // inherit it.
    sigaction(SIGPIPE, &ignore, &previous);
    Exchange(in[1], input, out[0], output);
    sigaction(SIGPIPE, &previous, nullptr);
    const int code = WaitFor(pid);
    // 127 is the child's status when execvp fails; a program that itself exits with 127 also gives
    // -1.
    return code == 127 ? -1 : code;
}
