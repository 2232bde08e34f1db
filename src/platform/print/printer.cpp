#include "platform/print/printer.h"

#include "platform/console/console.h"
#include "platform/print/command_group.h"
#include "platform/print/print_contract.h"
#include "platform/print/print_helper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a destination may refuse to take bytes, or a command may go on after the end
// of its input, before the printer counts as not ready. The spooler's helper follows the
// job for up to a minute itself.
constexpr int WriteTimeoutMs = 30000;
constexpr int CloseTimeoutMs = 30000;
constexpr int SpoolerCloseTimeoutMs = 90000;
// How long the helper may take to find its destination (it gives up after four seconds).
constexpr int HelperAnswerMs = 6000;
// After an abort: the closing bytes' wait, the command's own end, then after SIGTERM.
constexpr int AbortGraceMs = 300;
// The helper's time to cancel its job at the spooler after SIGTERM.
constexpr int HelperCancelMs = 2000;
// The step of every wait: the keyboard is read this often.
constexpr int WaitStepMs = 20;

constexpr std::uint8_t StatusReady = PrinterNotBusy | PrinterSelected;
constexpr std::uint8_t StatusNone = 0;   // not selected
constexpr std::uint8_t StatusStopped = PrinterSelected | PrinterIoError;

enum class DestinationKind : std::uint8_t {
    None,
    File,      // a file or device
    Command,   // a command reading the bytes
    Helper,    // the print helper: a PDF file or the spooler; it says when it is ready
};

struct Destination {
    DestinationKind kind = DestinationKind::None;
    bool spooler = false;             // the helper prints on the spooler
    std::string path;                 // a file or device
    std::vector<std::string> args;    // a command and its arguments
};

// Everything about "PRN"; owned here, put back by ResetPrinterForTest.
struct PrinterState {
    bool open = false;          // between PrnOpen and a PrnClose that succeeded
    Destination destination;    // settled by PrnOpen
    std::string title;
    int fd = -1;                // the file, device or the command's standard input
    int answerFd = -1;          // the helper's standard output
    pid_t child = -1;
    bool childEnded = false;
    int childStatus = 0;
    bool stopped = false;       // a command stopped taking bytes
    bool stopReported = false;  // ... and the status has said so: the next look restarts it
    bool dropLastWrite = false; // ... right after a write, which the caller sends again
    int checksSinceWrite = 0;
    std::string queued;         // written, not yet taken by the destination
    std::string sent;           // everything a command was given in this run
    std::size_t lastWriteStart = 0;
    std::string unfinished;     // a write a file or device took only part of ...
    std::size_t unfinishedTaken = 0;   // ... and how many of its bytes it took
    bool justFailed = false;    // PrnOpen could not open it: the first look says so as it is
    bool aborted = false;       // PrnAbort
    bool abortRequested = false;  // A struck during a wait
    DosError pending = DosError::None;
    bool pipeSignalSaved = false;
    struct sigaction previousPipeSignal {};
    bool testDestinationSet = false;
    std::string testDestination;
    int forcedStatus = -1;
    int failAfterWrites = -1;
    int writes = 0;
};

PrinterState prn;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool EndsWithPdf(const std::string& text) {
    if (text.size() < 4) return false;
    std::string end = text.substr(text.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".pdf";
}

PrinterChoice ReadPrinterChoice(const std::string& text, bool set) {
    PrinterChoice c;
    // A command is a command whatever its last argument is called.
    if (!set) {
        c.kind = PrinterChoice::Kind::Spooler;
    } else if (EndsWithPdf(text) && text[0] != '|') {
        c.kind = PrinterChoice::Kind::PdfFile;
        c.path = text;
    } else if (!text.empty() && text[0] != '|') {
        c.kind = PrinterChoice::Kind::File;
        c.path = text;
    } else if (!text.empty()) {
        std::string word;
        for (std::size_t i = 1; i <= text.size(); ++i) {
            const char ch = i < text.size() ? text[i] : ' ';
            if (ch == ' ' || ch == '\t') {
                if (!word.empty()) c.command.push_back(word);
                word.clear();
            } else {
                word += ch;
            }
        }
        if (!c.command.empty()) c.kind = PrinterChoice::Kind::Command;
    }
    return c;
}

Destination ParseDestination(const PrinterChoice& choice, const std::string& title) {
    Destination d;
    switch (choice.kind) {
        case PrinterChoice::Kind::None: break;
        case PrinterChoice::Kind::Spooler:
        case PrinterChoice::Kind::PdfFile: {
            const std::string helper = PrintHelperPath();
            if (helper.empty()) break;
            d.kind = DestinationKind::Helper;
            d.spooler = choice.kind == PrinterChoice::Kind::Spooler;
            d.args = {helper};
            if (d.spooler) {
                d.args.insert(d.args.end(), {std::string(HelperSpool), std::string(HelperTitleOption), title});
            } else {
                d.args.insert(d.args.end(), {std::string(HelperPdf), std::string(HelperTitleOption), title,
                                             std::string(HelperStandardInput), choice.path});
            }
            break;
        }
        case PrinterChoice::Kind::File:
            d.kind = DestinationKind::File;
            d.path = choice.path;
            break;
        case PrinterChoice::Kind::Command:
            d.kind = DestinationKind::Command;
            d.args = choice.command;
            break;
    }
    return d;
}

Destination DestinationNow(const std::string& title) { return ParseDestination(ChosenPrinter(), title); }

}  // namespace

PrinterChoice ChosenPrinter() {
    if (prn.testDestinationSet) return ReadPrinterChoice(prn.testDestination, true);
    const char* env = std::getenv("BRANTOK_PRINTER");
    return ReadPrinterChoice(env ? env : "", env != nullptr);
}

namespace {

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

// Takes the keys struck while the printer is waited for: A or a asks for the abort,
// any other key is dropped, as it is while printing. (The waits paint the screen first.)
bool AbortStruck() {
    while (ConKeyPressed()) {
        const std::uint8_t k = ConReadKey();
        if (k == 0) {
            ConReadKey();   // the scan code of an extended key
        } else if (k == 'A' || k == 'a') {
            prn.abortRequested = true;
        }
    }
    return prn.abortRequested;
}

bool ChildEnded() {
    if (prn.child < 0) return true;
    if (!prn.childEnded) {
        int status = 0;
        const pid_t got = waitpid(prn.child, &status, WNOHANG);
        if (got == prn.child) {
            prn.childEnded = true;
            prn.childStatus = status;
        } else if (got < 0 && errno == ECHILD) {
            // Reaped elsewhere: gone, its end unknown.
            prn.childEnded = true;
            prn.childStatus = 0;
        }
    }
    return prn.childEnded;
}

// Waits up to the time for the command to end; keys are read when asked to, and A
// ends the wait.
bool WaitForEnd(int timeoutMs, bool readKeys) {
    ConPresent();   // what the screen says while it waits
    const std::int64_t until = NowMs() + timeoutMs;
    while (!ChildEnded()) {
        if (readKeys && AbortStruck()) return false;
        if (NowMs() >= until) return false;
        usleep(readKeys ? WaitStepMs * 1000 : 5000);
    }
    return true;
}

void CloseFds() {
    if (prn.fd >= 0) close(prn.fd);
    if (prn.answerFd >= 0) close(prn.answerFd);
    prn.fd = -1;
    prn.answerFd = -1;
}

// Ends the command: its input closed, a moment to end by itself, SIGTERM, then SIGKILL
// after a short grace; always reaped. The helper gets SIGTERM first (it would take the
// end of its input for a complete job) and a little longer, to cancel its job. The
// signals go to the command's whole process group, and whatever of the group is left
// once its first process has ended is ended too: no child of a wrapper survives.
void EndCommand() {
    if (prn.child < 0) {
        CloseFds();
        return;
    }
    const bool helper = prn.destination.kind == DestinationKind::Helper;
    if (helper && !ChildEnded()) kill(-prn.child, SIGTERM);
    CloseFds();
    if (!WaitForEnd(helper ? HelperCancelMs : AbortGraceMs, false)) {
        if (!helper) kill(-prn.child, SIGTERM);
        if (helper || !WaitForEnd(AbortGraceMs, false)) {
            kill(-prn.child, SIGKILL);
            int status = 0;
            while (waitpid(prn.child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    EndCommandGroup(prn.child, AbortGraceMs);
    prn.child = -1;
    prn.childEnded = false;
}

std::vector<char*> ArgvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

bool StartCommand(std::vector<std::string> args, bool answers) {
    int in[2];
    int answer[2] = {-1, -1};
    int report[2];   // the child's exec failure, if any
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (answers && pipe2(answer, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], answer[0], answer[1]})
            if (fd >= 0) close(fd);
        return false;
    }
    std::vector<char*> argv = ArgvOf(args);
    SeeChildEnds();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Ended with the program, however the program ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(in[0], 0);
        dup2(answer[1] >= 0 ? answer[1] : null, 1);
        dup2(null, 2);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setsid();   // away from the terminal
        const unsigned keep = static_cast<unsigned>(report[1]);
        if (keep > 3) close_range(3, keep - 1, 0);
        close_range(keep + 1, ~0U, 0);
        execvp(argv[0], argv.data());
        const int e = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &e, sizeof e);
        _exit(127);
    }
    if (pid > 0) WatchCommandGroup(pid);
    close(in[0]);
    if (answer[1] >= 0) close(answer[1]);
    close(report[1]);
    if (pid < 0) {
        close(in[1]);
        if (answer[0] >= 0) close(answer[0]);
        close(report[0]);
        return false;
    }
    int e = 0;
    ssize_t n = 0;
    do {
        n = read(report[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    prn.fd = in[1];
    prn.answerFd = answer[0];
    prn.child = pid;
    prn.childEnded = false;
    prn.stopped = false;
    if (n > 0) {   // the command could not be started
        EndCommand();
        return false;
    }
    fcntl(prn.fd, F_SETFL, fcntl(prn.fd, F_GETFL) | O_NONBLOCK);
    // A command that stops reading must not end the program: its end shows as EPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (!prn.pipeSignalSaved && sigaction(SIGPIPE, &ignore, &prn.previousPipeSignal) == 0)
        prn.pipeSignalSaved = true;
    return true;
}

// The helper's first word: HelperReady once it has its destination, anything else (or its
// end, or silence for too long) means there is none. A ends the wait.
bool HelperSaysReady() {
    std::string answer;
    const std::int64_t until = NowMs() + HelperAnswerMs;
    while (answer.find('\n') == std::string::npos) {
        if (AbortStruck() || NowMs() >= until) return false;
        pollfd p{prn.answerFd, POLLIN, 0};
        if (poll(&p, 1, WaitStepMs) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(prn.answerFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer.rfind(HelperReady, 0) == 0;
}

bool OpenFile(const std::string& path) {
    // Never blocking on a device or pipe that takes nothing: writes wait in poll.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    prn.fd = fd;
    return true;
}

// Opens the settled destination if it is not open yet. A command started again is given
// what this run had sent before.
void Connect() {
    if (prn.fd >= 0) return;
    switch (prn.destination.kind) {
        case DestinationKind::None: break;
        case DestinationKind::File: OpenFile(prn.destination.path); break;
        case DestinationKind::Command:
        case DestinationKind::Helper: {
            const bool helper = prn.destination.kind == DestinationKind::Helper;
            if (!StartCommand(prn.destination.args, helper)) break;
            if (helper && !HelperSaysReady()) {
                EndCommand();
                break;
            }
            prn.queued = prn.sent;
            break;
        }
    }
}

// The run's command, stopped or ended, is ended for good before it is started again.
void Restart() {
    if (prn.dropLastWrite) prn.sent.resize(std::min(prn.sent.size(), prn.lastWriteStart));
    EndCommand();
    prn.stopReported = false;
    prn.queued.clear();
    Connect();
}

bool CommandGone() { return prn.child >= 0 && (prn.stopped || ChildEnded()); }

// Hands the queued bytes to the destination, waiting at most the time for it to take
// them; with readKeys, A ends the wait. False when they are not all taken.
bool Flush(int timeoutMs, bool readKeys) {
    if (!prn.queued.empty()) ConBeforeSlowStep();   // a file or device may block the write
    const std::int64_t until = NowMs() + timeoutMs;
    bool painted = false;
    while (!prn.queued.empty()) {
        const ssize_t n = write(prn.fd, prn.queued.data(), prn.queued.size());
        if (n > 0) {
            prn.queued.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            if (errno == EPIPE) prn.stopped = true;
            prn.pending = DosError::WriteFault;
            return false;
        }
        if (prn.child >= 0 && ChildEnded()) {
            prn.stopped = true;
            prn.pending = DosError::WriteFault;
            return false;
        }
        if (!painted) ConPresent();   // what the screen says while it waits
        painted = true;
        if (readKeys && AbortStruck()) return false;
        if (NowMs() >= until) {
            prn.pending = DosError::NotReady;   // not ready: nothing taken for too long
            return false;
        }
        pollfd p{prn.fd, POLLOUT, 0};
        poll(&p, 1, WaitStepMs);
    }
    return true;
}

bool CouldOpen(const Destination& d) {
    switch (d.kind) {
        case DestinationKind::None: return false;
        case DestinationKind::Command:
        case DestinationKind::Helper: return FoundInPath(d.args[0]);
        case DestinationKind::File: {
            if (access(d.path.c_str(), F_OK) == 0) return access(d.path.c_str(), W_OK) == 0;
            const std::size_t slash = d.path.rfind('/');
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

void Finish() {
    EndCommand();
    RestorePipeSignal();
    prn.stopped = false;
    prn.stopReported = false;
    prn.queued.clear();
    prn.sent.clear();
    prn.open = false;
}

// What a command's end says about the job.
DosError FailureOf(int status) {
    if (prn.destination.kind == DestinationKind::Helper && WIFEXITED(status)) {
        if (WEXITSTATUS(status) == HelperExitStatus(HelperExit::OffLine)) return DosError::PrinterOffLine;
        if (WEXITSTATUS(status) == HelperExitStatus(HelperExit::Refused)) return DosError::CheckPrinter;
    }
    return DosError::WriteFault;
}

}  // namespace

DosError DecodePrinterStatus(std::uint8_t status) {
    if (status & PrinterOutOfPaper) return DosError::OutOfPaper;
    if (!(status & PrinterSelected)) return DosError::PrinterOffLine;
    if (status & PrinterIoError) return DosError::CheckPrinter;
    return DosError::None;
}

std::uint8_t PrinterStatusByte(int printer) {
    if (prn.forcedStatus >= 0) return static_cast<std::uint8_t>(prn.forcedStatus);
    if (printer != 0) return StatusNone;
    if (!prn.open) return CouldOpen(DestinationNow(prn.title)) ? StatusReady : StatusNone;
    // After an abort nothing more is asked of the printer.
    if (prn.aborted || prn.abortRequested) return StatusReady;
    ++prn.checksSinceWrite;
    if (prn.stopReported) Restart();
    // Not tried again straight after PrnOpen tried (the spooler's search takes seconds).
    if (!prn.justFailed) Connect();
    prn.justFailed = false;
    if (prn.fd < 0) return prn.abortRequested ? StatusReady : StatusNone;
    if (CommandGone()) {
        prn.stopReported = true;
        prn.dropLastWrite = prn.checksSinceWrite == 1;
        return StatusStopped;
    }
    return StatusReady;
}

DosError PrinterStatus(int printer) { return DecodePrinterStatus(PrinterStatusByte(printer)); }

void PrnOpen(const std::string& title) {
    if (prn.open) {
        PrnAbort();
        PrnClose();
    }
    prn.title = title;
    prn.destination = DestinationNow(title);
    prn.open = true;
    prn.aborted = false;
    prn.abortRequested = false;
    prn.sent.clear();
    prn.queued.clear();
    prn.lastWriteStart = 0;
    prn.unfinished.clear();
    prn.checksSinceWrite = 0;
    Connect();
    prn.justFailed = prn.fd < 0;
}

bool PrnIsOpen() { return prn.open; }

void PrnWrite(std::string_view bytes) {
    if (!prn.open || prn.fd < 0) {
        prn.pending = DosError::WriteFault;
        return;
    }
    if (prn.failAfterWrites >= 0 && prn.writes >= prn.failAfterWrites) {
        prn.pending = DosError::WriteFault;
        return;
    }
    const bool aborting = prn.aborted || prn.abortRequested;
    // The spooler's job is cancelled: a PDF has no lines to end.
    if (aborting && prn.destination.spooler) return;
    if (!aborting && prn.child >= 0) {
        prn.lastWriteStart = prn.sent.size();
        prn.sent.append(bytes);
    }
    // A file or device keeps what it took of a write that failed part way (a disk that
    // filled in the middle of a line): the same bytes sent again, as Retry sends them,
    // go on with the first byte it did not take, so that no line is printed partly twice.
    std::size_t skip = 0;
    if (prn.child < 0 && !prn.unfinished.empty()) {
        if (!aborting && bytes == prn.unfinished) skip = prn.unfinishedTaken;
        prn.unfinished.clear();
    }
    const std::string_view rest = bytes.substr(skip);
    prn.checksSinceWrite = 0;
    const std::size_t queuedBefore = prn.queued.size();
    prn.queued.append(rest);
    if (aborting) {
        if (!Flush(AbortGraceMs, false)) prn.pending = DosError::None;   // dropped with the command
    } else if (Flush(WriteTimeoutMs, true) || prn.abortRequested) {
        ++prn.writes;
    } else {
        // What the destination did not take is not kept: Retry sends the bytes again.
        if (prn.child >= 0) {
            prn.sent.resize(prn.sent.size() - std::min(prn.sent.size(), prn.queued.size()));
        } else if (const std::size_t taken = skip + rest.size() - prn.queued.size(); queuedBefore == 0 && taken > 0) {
            prn.unfinished.assign(bytes);
            prn.unfinishedTaken = taken;
        }
        prn.queued.clear();
    }
}

void PrnClose() {
    if (!prn.open) return;
    if (prn.aborted || prn.abortRequested) {
        Finish();
        return;
    }
    if (prn.child < 0 && prn.destination.kind >= DestinationKind::Command) {
        // Closing again after a failed close: the whole run once more.
        Connect();
        if (prn.fd < 0) {
            prn.pending = DosError::PrinterOffLine;
            return;
        }
    }
    // A struck while the close waits: "PRN" stays open, so that the caller can say so
    // before it closes again, which ends the run at once.
    if (prn.fd >= 0 && !Flush(WriteTimeoutMs, true)) {
        if (!prn.abortRequested) EndCommand();
        return;
    }
    if (prn.child < 0) {
        CloseFds();
        Finish();
        return;
    }
    close(prn.fd);   // the end of the command's input
    prn.fd = -1;
    const int timeout = prn.destination.spooler ? SpoolerCloseTimeoutMs : CloseTimeoutMs;
    if (!WaitForEnd(timeout, true)) {
        if (prn.abortRequested) return;
        prn.pending = DosError::NotReady;
        EndCommand();
        return;
    }
    const int status = prn.childStatus;
    prn.child = -1;
    prn.childEnded = false;
    CloseFds();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        Finish();
    } else {
        prn.pending = FailureOf(status);
    }
}

void PrnAbort() {
    if (prn.open) prn.aborted = true;
    if (prn.destination.spooler && prn.child >= 0 && !ChildEnded()) kill(prn.child, SIGTERM);
}

bool PrnAbortRequested() { return prn.abortRequested; }

DosError PrnIoResult() {
    const DosError e = prn.pending;
    prn.pending = DosError::None;
    return e;
}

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
    PrnAbort();
    PrnClose();
    Finish();
    prn = PrinterState{};
    ResetPrintHelperForTest();
}
