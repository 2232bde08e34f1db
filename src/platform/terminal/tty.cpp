#include "platform/terminal/tty.h"

#include "platform/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Everything a signal handler reads is set up before the handlers are installed.
volatile sig_atomic_t ttyFd = -1;
int wakePipe[2] = {-1, -1};
termios foundModes;
termios rawModes;
bool rawModesSet = false;
char restoreBytes[128];
std::size_t restoreLen = 0;
char setupBytes[128];
std::size_t setupLen = 0;
bool linuxConsole = false;
volatile sig_atomic_t soundOn = 0;
volatile sig_atomic_t repaintWanted = 0;
volatile sig_atomic_t setupPending = 0;

// The signals that end the program by default, and those whose default is a core dump.
constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int OtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};
constexpr int SignalCount =
    std::size(EndingSignals) + std::size(CrashSignals) + std::size(OtherSignals);

struct SavedAction {
    int signal;
    struct sigaction action;
};
SavedAction savedActions[SignalCount];
int savedCount = 0;

void WriteRaw(const char* bytes, std::size_t len) {
    const int fd = ttyFd;
    while (len > 0 && fd >= 0) {
        const ssize_t n = ::write(fd, bytes, len);
        if (n > 0) {
            bytes += n;
            len -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;   // the terminal has gone
        }
    }
}

// The setup bytes still owed to the terminal, before anything else is written.
void WritePendingSetup() {
    if (!setupPending) return;
    setupPending = 0;
    WriteRaw(setupBytes, setupLen);
}

// Async-signal-safe: the speaker off, the restore bytes, the modes as found.
void RestoreFromSignal() {
    const int fd = ttyFd;
    if (fd < 0) return;
    if (soundOn) ::ioctl(fd, KIOCSOUND, 0);
    WritePendingSetup();
    WriteRaw(restoreBytes, restoreLen);
    ::tcsetattr(fd, TCSANOW, &foundModes);
}

void Wake() {
    repaintWanted = 1;
    if (wakePipe[1] >= 0) {
        const char c = 'w';
        [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &c, 1);
    }
}

void (*volatile signalEndHook)() = nullptr;

void OnEndingSignal(int sig) {
    const int savedErrno = errno;
    RestoreFromSignal();
    if (signalEndHook != nullptr) signalEndHook();
    ::signal(sig, SIG_DFL);
    ::raise(sig);   // delivered with its default action as soon as the handler returns
    errno = savedErrno;
}

void OnStop(int);

void InstallHandler(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

void OnStop(int) {
    const int savedErrno = errno;
    RestoreFromSignal();
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);   // the process stops here
    // Continued: SIGCONT's handler has set the terminal up again.
    InstallHandler(SIGTSTP, OnStop);
    errno = savedErrno;
}

void OnContinue(int) {
    const int savedErrno = errno;
    const int fd = ttyFd;
    if (fd >= 0) {
        if (rawModesSet) ::tcsetattr(fd, TCSANOW, &rawModes);
        setupPending = 0;
        WriteRaw(setupBytes, setupLen);
    }
    Wake();
    errno = savedErrno;
}

// A write to a pipe whose reader has gone (a printer command that quit) fails with EPIPE
// and is reported as a printer error; it does not end the program. A handler rather than
// SIG_IGN, so that programs started from here get the default back.
void OnBrokenPipe(int) {}

void OnResize(int) {
    const int savedErrno = errno;
    Wake();
    errno = savedErrno;
}

void CopyBytes(char* to, std::size_t& len, std::string_view from) {
    len = std::min(from.size(), std::size_t{127});
    std::memcpy(to, from.data(), len);
}

}  // namespace

void SetSignalEndHook(void (*hook)()) { signalEndHook = hook; }

void TtyRunSignalEndHook() {
    if (signalEndHook != nullptr) signalEndHook();
}

bool TtyOpen(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("brantok: cannot open the terminal /dev/tty: ") + std::strerror(errno);
        return false;
    }
    if (::tcgetattr(fd, &foundModes) != 0) {
        error = std::string("brantok: cannot read the terminal's modes: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("brantok: cannot set up the terminal: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    int keyboardType = 0;
    linuxConsole = ::ioctl(fd, KDGKBTYPE, &keyboardType) == 0;
    rawModesSet = false;
    restoreLen = 0;
    setupLen = 0;
    repaintWanted = 0;
    setupPending = 0;
    soundOn = 0;
    ttyFd = fd;
    return true;
}

void TtySetBytes(std::string_view restore, std::string_view setup) {
    CopyBytes(restoreBytes, restoreLen, restore);
    CopyBytes(setupBytes, setupLen, setup);
}

bool TtyRaw(std::string& error) {
    termios raw = foundModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON |
                                          IXOFF | PARMRK | INPCK);
    raw.c_iflag |= IGNBRK;
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawModes = raw;
    rawModesSet = true;
    if (::tcsetattr(ttyFd, TCSANOW, &rawModes) != 0) {
        error = std::string("brantok: cannot set the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// Puts the handler in place and keeps the one it replaces, in one call. With `unlessIgnored`
// a signal the program was started ignoring (nohup) is ignored again at once.
void Replace(int sig, void (*handler)(int), bool unlessIgnored) {
    SavedAction& saved = savedActions[savedCount++];
    saved.signal = sig;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, &saved.action);
    if (unlessIgnored && saved.action.sa_handler == SIG_IGN) ::sigaction(sig, &saved.action, nullptr);
}

}  // namespace

// The signals are held back while their handlers change: one that comes while an
// ignored signal's handler is briefly the program's waits, and is dropped when it is
// ignored again, so none is acted on that should not be.
void TtyInstallSignals() {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    savedCount = 0;
    for (int sig : EndingSignals) Replace(sig, OnEndingSignal, true);
    for (int sig : CrashSignals) Replace(sig, OnEndingSignal, false);
    Replace(SIGTSTP, OnStop, true);
    Replace(SIGCONT, OnContinue, false);
    Replace(SIGWINCH, OnResize, false);
    Replace(SIGPIPE, OnBrokenPipe, true);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

int TtyFd() { return ttyFd; }
int TtyWakeFd() { return wakePipe[0]; }

bool TtyTakeRepaint() {
    if (wakePipe[0] >= 0) {
        char buffer[64];
        while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
    }
    if (!repaintWanted) return false;
    repaintWanted = 0;
    return true;
}

void TtyWrite(std::string_view bytes) {
    if (setupPending && setupLen + bytes.size() <= 8192) {
        // One write for both.
        char both[8192];
        std::memcpy(both, setupBytes, setupLen);
        std::memcpy(both + setupLen, bytes.data(), bytes.size());
        setupPending = 0;
        WriteRaw(both, setupLen + bytes.size());
        return;
    }
    WritePendingSetup();
    WriteRaw(bytes.data(), bytes.size());
}

void TtySetUpWithNextWrite() { setupPending = 1; }

void TtySize(int& cols, int& rows) {
    cols = 80;
    rows = 25;
    winsize ws{};
    if (ttyFd >= 0 && ::ioctl(ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    }
}

bool TtyIsLinuxConsole() { return linuxConsole; }

void TtySound(unsigned hz) {
    if (!linuxConsole || ttyFd < 0) return;
    // The speaker's timer runs at 1193180 Hz; below 19 Hz its divisor does not fit.
    const unsigned long divisor = hz >= 19 ? 1193180UL / hz : 0;
    soundOn = divisor != 0;
    ::ioctl(ttyFd, KIOCSOUND, divisor);
}

void TtyClose() {
    const int fd = ttyFd;
    if (fd < 0) return;
    if (soundOn) ::ioctl(fd, KIOCSOUND, 0);
    soundOn = 0;
    WritePendingSetup();
    WriteRaw(restoreBytes, restoreLen);
    ::tcsetattr(fd, TCSADRAIN, &foundModes);
    for (int i = savedCount - 1; i >= 0; --i)
        ::sigaction(savedActions[i].signal, &savedActions[i].action, nullptr);
    savedCount = 0;
    ttyFd = -1;
    ::close(fd);
    for (int& p : wakePipe) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    rawModesSet = false;
}
