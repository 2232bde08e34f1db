/*
 * Carries one print run at a time to a file, a device or a command's standard input, and derives a
 * BIOS-style status byte from how that goes. PrnOpen settles the destination and tries to connect,
 * PrnWrite pushes bytes into the descriptor, and PrnClose ends the input, waits for the command
 * and turns its exit into an error code. They share the single state object prn, where a
 * descriptor of -1 means not connected, so that a later status query tries again. Failures are not
 * returned by these calls: they are left in prn.pending until PrnIoResult takes them.
 */
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a destination may refuse to take bytes, or a command may go on after the end
// of its input, before the printer counts as not ready.
constexpr int WriteTimeoutMs = 30000;
constexpr int CloseTimeoutMs = 30000;

// 0x80 | 0x10 = 0x90, which DecodePrinterStatus turns into 0; StatusStopped is 0x18 and decodes to
// 113.
constexpr std::uint8_t StatusReady = PrinterNotBusy | PrinterSelected;
constexpr std::uint8_t StatusNone = 0;   // not selected
constexpr std::uint8_t StatusStopped = PrinterSelected | PrinterIoError;

enum class DestinationKind : std::uint8_t { None, File, Command };

struct Destination {
    DestinationKind kind = DestinationKind::None;
    std::string path;                 // a file or device
    std::vector<std::string> args;    // a command and its arguments
};

// Everything about "PRN"; owned here, put back by ResetPrinterForTest.
struct PrinterState {
    bool open = false;          // between PrnOpen and PrnClose
    Destination destination;    // settled by PrnOpen
    int fd = -1;                // the file, device or the command's standard input
    pid_t child = -1;
    bool childEnded = false;
    int childStatus = 0;
    bool stopped = false;       // a command stopped taking bytes
    // The latest failure only, 152 or 160: a newer one overwrites it, and neither PrnOpen nor a
    // successful write clears it.
    int pending = 0;
    // True while SIGPIPE is ignored on behalf of a command; previousPipeSignal has meaning only
    // then.
    bool pipeSignalSaved = false;
    struct sigaction previousPipeSignal {};
    std::vector<pid_t> leftRunning;   // commands that outlived their close, reaped later
    bool testDestinationSet = false;
    std::string testDestination;
    int forcedStatus = -1;
    int failAfterWrites = -1;
    // Counts completed PrnWrite calls, not bytes or chunks, for comparison with failAfterWrites.
    int writes = 0;
};

PrinterState prn;

// "|lp -o raw" becomes a Command with the arguments lp, -o and raw. There is no quoting, so an
// argument cannot contain a blank. Empty text, or a bar followed by blanks only, stays None.
Destination ParseDestination(const std::string& text) {
    Destination d;
    if (text.empty()) return d;
    if (text[0] != '|') {
        d.kind = DestinationKind::File;
        d.path = text;
        return d;
    }
    std::string word;
    // Runs one step past the end and reads a blank there, so that the last word is stored like the
    // others.
    for (std::size_t i = 1; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == '\t') {
            if (!word.empty()) d.args.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // Command implies at least one argument; CouldOpen and StartCommand use the first one without
    // checking.
    if (!d.args.empty()) d.kind = DestinationKind::Command;
    return d;
}

// Follows the search execvp will make, without starting anything: a name with a slash is tested as
// it stands, others against each PATH entry in turn. Directories can carry execute permission too,
// hence the test for a regular file.
bool FoundInPath(const std::string& name) {
    auto executable = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return executable(name);
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        // An empty entry stands for the current directory.
        std::string dir = end == start || start == path.size()
                              ? std::string(1, '.')
                              : path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        dir += '/';
        dir += name;
        if (executable(dir)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The pointers lead into the strings of args, which must stay alive and unchanged until execvp has
// used them. The closing null marks the end of the list for execvp.
std::vector<char*> ArgvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// In a child after fork: the standard streams as given, nothing else of the program's
// open, default signal handling, its own session (away from the terminal).
void PrepareChild(int in, int out) {
    const int null = open("/dev/null", O_RDWR);
    dup2(in >= 0 ? in : null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(null, 2);
    // An ignored signal and a blocked signal mask both survive exec, so the command would
    // otherwise inherit the program's settings.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
}

// Repeats only when a signal interrupts the wait. On another failure status keeps the caller's
// value, so callers set it to 0 first.
void WaitForChild(pid_t pid, int& status) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs a command to its end with its standard output read back; true when it succeeded.
bool RunForOutput(std::vector<std::string> args, std::string& output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    std::vector<char*> argv = ArgvOf(args);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        PrepareChild(-1, out[1]);
        close_range(3, ~0U, 0);
        setenv("LC_ALL", "C", 1);   // the spooler's messages untranslated
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        _exit(127);
    }
    // While the parent held its own copy of the write end, the read loop below would never see the
    // end of the output.
    close(out[1]);
    char buffer[512];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        // Past the limit the output is still read but dropped: a command facing a full pipe would
        // block and never end.
        if (n > 0 && output.size() < 65536) output.append(buffer, static_cast<std::size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    close(out[0]);
    int status = 0;
    WaitForChild(pid, status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SpoolerHasDefault() {
    if (!FoundInPath("lp") || !FoundInPath("lpstat")) return false;
    std::string output;
    if (!RunForOutput({"lpstat", "-d"}, output)) return false;
    // Matches the English wording, which is why RunForOutput sets the locale to C.
    return output.find("system default destination:") != std::string::npos;
}

// Nothing is cached: with no test destination and no variable set, each call asks the spooler
// again. A variable that is set but empty returns empty text here and never reaches the spooler.
std::string DestinationText() {
    if (prn.testDestinationSet) return prn.testDestination;
    if (const char* env = std::getenv("BRANTOK_PRINTER")) return env;
    return SpoolerHasDefault() ? "|lp -o raw" : "";
}

bool OpenFile(const std::string& path) {
    // Not blocking on a pipe nobody reads; then blocking writes as usual.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    prn.fd = fd;
    return true;
}

bool StartCommand(std::vector<std::string> args) {
    int in[2];
    int report[2];   // the child's exec failure, if any
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    // Built before the fork, so that the child has only to prepare its descriptors and exec.
    std::vector<char*> argv = ArgvOf(args);
    const pid_t pid = fork();
    if (pid == 0) {
        PrepareChild(in[0], -1);
        // The report pipe must stay open until exec, so the descriptors below and above it are
        // closed in two steps. With report[1] = 6 these are 3 to 5 and 7 upwards.
        const unsigned keep = static_cast<unsigned>(report[1]);
        if (keep > 3) close_range(3, keep - 1, 0);
        close_range(keep + 1, ~0U, 0);
        execvp(argv[0], argv.data());
        const int e = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &e, sizeof e);
        _exit(127);
    }
    // The parent gives up the child's ends. If it kept report[1], the read below would wait
    // forever after a successful exec.
    close(in[0]);
    close(report[1]);
    if (pid < 0) {
        close(in[1]);
        close(report[0]);
        return false;
    }
    int e = 0;
    ssize_t n = 0;
    // A successful exec closes the child's report end, so read returns 0; a failed one delivers
    // its errno, so n > 0. Either way the parent knows the outcome before it records the child.
    do {
        n = read(report[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n > 0) {   // the command could not be started
        close(in[1]);
        int status = 0;
        WaitForChild(pid, status);
        return false;
    }
    // A command that stops reading must not end the program: its end shows as EPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Saved once until restored: a second save would record the ignoring handler as the program's
    // own.
    if (!prn.pipeSignalSaved && sigaction(SIGPIPE, &ignore, &prn.previousPipeSignal) == 0)
        prn.pipeSignalSaved = true;
    prn.fd = in[1];
    prn.child = pid;
    prn.childEnded = false;
    prn.stopped = false;
    return true;
}

void ReapLeftRunning() {
    std::vector<pid_t> still;
    for (pid_t pid : prn.leftRunning) {
        int status = 0;
        // 0 means still running; a reaped child, or one that can no longer be waited for, drops
        // off the list.
        if (waitpid(pid, &status, WNOHANG) == 0) still.push_back(pid);
    }
    prn.leftRunning = still;
}

// Opens the settled destination if it is not open yet.
void Connect() {
    // A failed attempt leaves the descriptor at -1, so the next call simply tries again.
    if (prn.fd >= 0) return;
    switch (prn.destination.kind) {
        case DestinationKind::None: break;
        case DestinationKind::File: OpenFile(prn.destination.path); break;
        case DestinationKind::Command: StartCommand(prn.destination.args); break;
    }
}

// Polls without blocking and remembers the answer, because a child can be reaped only once;
// PrnClose reads the stored exit status afterwards.
bool ChildEnded() {
    if (prn.child < 0) return false;
    if (!prn.childEnded) {
        int status = 0;
        const pid_t got = waitpid(prn.child, &status, WNOHANG);
        if (got == prn.child) {
            prn.childEnded = true;
            prn.childStatus = status;
        } else if (got < 0 && errno == ECHILD) {
            // Reaped elsewhere (children ignored): gone, its end unknown.
            prn.childEnded = true;
            prn.childStatus = 0;
        }
    }
    return prn.childEnded;
}

// Judges a closed printer without opening it, so asking for the status neither creates a file nor
// starts the destination's command.
bool CouldOpen(const Destination& d) {
    switch (d.kind) {
        case DestinationKind::None: return false;
        case DestinationKind::Command: return FoundInPath(d.args[0]);
        case DestinationKind::File: {
            if (access(d.path.c_str(), F_OK) == 0) return access(d.path.c_str(), W_OK) == 0;
            const std::size_t slash = d.path.rfind('/');
            // For a file yet to be created the directory must be writable. The slash is kept so
            // that "/x" yields "/"; a bare name yields ".".
            const std::string dir = slash == std::string::npos ? "." : d.path.substr(0, slash + 1);
            return access(dir.c_str(), W_OK) == 0;
        }
    }
    return false;
}

void RestorePipeSignal() {
    if (prn.pipeSignalSaved) sigaction(SIGPIPE, &prn.previousPipeSignal, nullptr);
    prn.pipeSignalSaved = false;
}

}  // namespace

// The order of the tests matters: 0x30 gives 159 although selected, 0x08 alone gives 112 because
// the selected bit is missing, 0x18 gives 113 and 0x90 gives 0.
std::int16_t DecodePrinterStatus(std::uint8_t status) {
    if (status & PrinterOutOfPaper) return 159;
    if (!(status & PrinterSelected)) return 112;
    if (status & PrinterIoError) return 113;
    return 0;
}

std::uint8_t PrinterStatusByte(int printer) {
    // Comes before the printer number is looked at, so a forced byte answers for every printer.
    if (prn.forcedStatus >= 0) return static_cast<std::uint8_t>(prn.forcedStatus);
    if (printer != 0) return StatusNone;
    if (!prn.open) return CouldOpen(ParseDestination(DestinationText())) ? StatusReady : StatusNone;
    Connect();
    if (prn.fd < 0) return StatusNone;
    // A command that has ended counts as stopped even if it succeeded, since nothing is left to
    // read further bytes.
    if (prn.child >= 0 && (prn.stopped || ChildEnded())) return StatusStopped;
    return StatusReady;
}

std::int16_t PrinterStatus(int printer) { return DecodePrinterStatus(PrinterStatusByte(printer)); }

void PrnOpen() {
    // An error from closing the earlier run stays pending into the new one.
    if (prn.open) PrnClose();
    ReapLeftRunning();
    // Settled once per run: a change of the variable takes effect at the next PrnOpen, while
    // Connect retries this same destination.
    prn.destination = ParseDestination(DestinationText());
    prn.open = true;
    Connect();
}

bool PrnIsOpen() { return prn.open; }

void PrnWrite(std::string_view bytes) {
    if (!prn.open || prn.fd < 0) {
        prn.pending = 160;
        return;
    }
    // With failAfterWrites = 2, the calls that find writes at 0 and 1 go through and the third
    // leaves 160.
    if (prn.failAfterWrites >= 0 && prn.writes >= prn.failAfterWrites) {
        prn.pending = 160;
        return;
    }
    while (!bytes.empty()) {
        pollfd p{prn.fd, POLLOUT, 0};
        const int ready = poll(&p, 1, WriteTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            prn.pending = 152;   // not ready: nothing taken for too long
            return;
        }
        const ssize_t n = write(prn.fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // EPIPE means the reading end is gone; the flag makes the status report it even before
            // the command's end can be reaped.
            if (errno == EPIPE) prn.stopped = true;
            prn.pending = 160;
            return;
        }
        // A write may take only part: of 10 bytes with 4 taken, the last 6 go round again with a
        // fresh timeout.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ++prn.writes;
}

void PrnClose() {
    if (!prn.open) return;
    // Must come before the wait: closing the descriptor is what gives the command the end of its
    // input, and many commands end only then.
    if (prn.fd >= 0) close(prn.fd);
    prn.fd = -1;
    if (prn.child >= 0) {
        // Looks every 10 ms, up to 3000 times for the 30000 ms limit.
        for (int waited = 0; !ChildEnded() && waited < CloseTimeoutMs; waited += 10) usleep(10000);
        if (!prn.childEnded) {
            prn.leftRunning.push_back(prn.child);
            prn.pending = 152;
        } else if (!WIFEXITED(prn.childStatus) || WEXITSTATUS(prn.childStatus) != 0) {
            prn.pending = 160;
        }
        prn.child = -1;
        prn.childEnded = false;
    }
    // Only after the descriptor is closed, when no write of this run can raise SIGPIPE any more.
    RestorePipeSignal();
    prn.stopped = false;
    prn.open = false;
}

int PrnIoResult() {
    const int e = prn.pending;
    prn.pending = 0;
    return e;
}

std::string PrinterDestination() { return DestinationText(); }

void SetPrinterDestinationForTest(const std::string& destination) {
    prn.testDestinationSet = true;
    prn.testDestination = destination;
}

void ForcePrinterStatusForTest(int statusByte) { prn.forcedStatus = statusByte; }

void FailPrinterWritesForTest(int afterWrites) {
    prn.failAfterWrites = afterWrites;
    prn.writes = 0;
}

void ResetPrinterForTest() {
    // Comes first because it may add a command to leftRunning and set a pending error, both of
    // which are cleared below.
    PrnClose();
    for (pid_t pid : prn.leftRunning) {
        kill(pid, SIGTERM);
        int status = 0;
        WaitForChild(pid, status);
    }
    prn.leftRunning.clear();
    prn.destination = Destination{};
    prn.pending = 0;
    prn.testDestinationSet = false;
    prn.testDestination.clear();
    prn.forcedStatus = -1;
    prn.failAfterWrites = -1;
    prn.writes = 0;
}
