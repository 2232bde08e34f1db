// The real terminal on a pseudo-terminal: a child process gets a new pty as its
// controlling terminal and runs the terminal platform on it; the test plays the
// terminal from the master side (reads what is painted, types keys, resizes, sends
// signals) and checks the modes and the bytes the terminal is left with.

#include "platform/console/console.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The child writes what it saw to this descriptor, one line per finding.
int reportFd = -1;

void Report(const std::string& line) {
    const std::string l = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(reportFd, l.data(), l.size());
}

// Starts the terminal in the child and shows "Hello" on the first row.
void StartAndShowHello() {
    std::string error;
    if (!StartTerminal(error)) {
        Report("error " + error);
        ::_exit(1);
    }
    ConTextMode();
    ConWrite("Hello");
    ConPresent();
    Report("started");
}

// Reads keys until 'x', reporting each PC key byte.
void ReportKeysUntilX() {
    for (;;) {
        const std::uint8_t b = Platform.ReadKeyByte();
        Report("key " + std::to_string(b));
        if (b == 'x') return;
    }
}

struct Pty {
    int master = -1;
    int slave = -1;        // kept by the test to read the terminal's modes
    int report = -1;
    pid_t pid = -1;
    std::string output;    // everything the child wrote to the terminal
    std::string reports;   // everything it reported
    termios found{};       // the modes before the child started

    explicit Pty(void (*body)(), int cols = 80, int rows = 25) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        ::grantpt(master);
        ::unlockpt(master);
        const std::string name = ::ptsname(master);
        slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        SetSize(cols, rows);
        ::tcgetattr(slave, &found);
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(master);
            ::close(pipeFds[0]);
            reportFd = pipeFds[1];
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setsid();
            const int tty = ::open(name.c_str(), O_RDWR);   // the new controlling terminal
            ::ioctl(tty, TIOCSCTTY, 0);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::setenv("TERM", "xterm-256color", 1);   // whatever the tests run under
            body();
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        report = pipeFds[0];
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        ::fcntl(report, F_SETFL, O_NONBLOCK);
    }

    ~Pty() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(master);
        ::close(slave);
        ::close(report);
    }

    void SetSize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master, TIOCSWINSZ, &ws);
    }

    void Drain() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
        while ((n = ::read(report, buffer, sizeof buffer)) > 0) reports.append(buffer, static_cast<std::size_t>(n));
    }

    // Waits until the child has written `text` to the terminal after position `from`.
    bool WaitOutput(const std::string& text, std::size_t from = 0) {
        for (int i = 0; i < 500; ++i) {
            Drain();
            if (output.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool WaitReport(const std::string& line) {
        for (int i = 0; i < 500; ++i) {
            Drain();
            if (reports.find(line + "\n") != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void Type(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Waits for the child to end or stop; its wait status.
    int Wait(int options = 0) {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            Drain();
            const pid_t r = ::waitpid(pid, &status, WNOHANG | options);
            if (r == pid) {
                if (!WIFSTOPPED(status)) pid = -1;
                Drain();
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the child did not end";
        return -1;
    }

    termios Modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }

    bool ModesAsFound() const {
        const termios t = Modes();
        return t.c_iflag == found.c_iflag && t.c_oflag == found.c_oflag && t.c_lflag == found.c_lflag &&
               t.c_cflag == found.c_cflag;
    }

    bool ModesRaw() const {
        const termios t = Modes();
        return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (t.c_iflag & (IXON | ICRNL)) == 0 &&
               (t.c_iflag & IGNBRK) != 0 && t.c_cc[VMIN] == 1;
    }

    bool EndsRestored() const {
        const std::string restore = TerminalRestoreBytes(false);
        return output.size() >= restore.size() &&
               output.compare(output.size() - restore.size(), restore.size(), restore) == 0;
    }
};

TEST(TerminalOnPty, RawModeKeysAndTheWayBack) {
    Pty pty([] {
        StartAndShowHello();
        for (int i = 0; i < 8; ++i) Report("key " + std::to_string(Platform.ReadKeyByte()));
        Platform.Bell();
        StopTerminal();
        Report("stopped");
    });
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    EXPECT_TRUE(pty.ModesRaw());
    ASSERT_TRUE(pty.WaitOutput("Hello"));
    EXPECT_EQ(pty.output.rfind(TerminalSetupBytes(), 0), 0u) << "the alternate screen comes first";
    // F1, Ctrl-C, Ctrl-Z, Ctrl-S, Enter, Backspace: bytes, not signals or line editing.
    pty.Type("\x1BOP\x03\x1A\x13\r\x7F");
    ASSERT_TRUE(pty.WaitReport("key 8"));
    pty.Type("\x1B");   // a lone Esc, after its delay
    ASSERT_TRUE(pty.WaitReport("stopped")) << pty.reports;
    EXPECT_EQ(pty.reports,
              "started\nkey 0\nkey 59\nkey 3\nkey 26\nkey 19\nkey 13\nkey 8\nkey 27\nstopped\n");
    const int status = pty.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(pty.ModesAsFound());
    EXPECT_TRUE(pty.EndsRestored());
    EXPECT_NE(pty.output.find('\a'), std::string::npos) << "the bell";
}

TEST(TerminalOnPty, ASequenceSplitByASlowLineStaysWhole) {
    Pty pty([] {
        StartAndShowHello();
        ReportKeysUntilX();
        StopTerminal();
    });
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    pty.Type("\x1B[1;");
    std::this_thread::sleep_for(150ms);   // far beyond the Esc delay
    pty.Type("5D");
    pty.Type("\xE2\x94");
    std::this_thread::sleep_for(150ms);
    pty.Type("\x80x");
    ASSERT_TRUE(pty.WaitReport("key 120")) << pty.reports;
    EXPECT_EQ(pty.reports, "started\nkey 0\nkey 115\nkey 196\nkey 120\n");
    EXPECT_TRUE(WIFEXITED(pty.Wait()));
}

void StartThenWaitForKeys() {
    StartAndShowHello();
    ReportKeysUntilX();
    StopTerminal();
}

TEST(TerminalOnPty, EndingSignalsAndCrashesRestoreTheTerminal) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        Pty pty(StartThenWaitForKeys);
        ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
        ASSERT_TRUE(pty.WaitOutput("Hello"));
        ::kill(pty.pid, sig);
        const int status = pty.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
        EXPECT_TRUE(pty.ModesAsFound()) << "signal " << sig;
        EXPECT_TRUE(pty.EndsRestored()) << "signal " << sig;
    }
}

// A program started with signals ignored (nohup) keeps ignoring them, and no signal is
// left held back once the handlers are in place.
TEST(TerminalOnPty, SignalsIgnoredAtTheStartStayIgnored) {
    Pty pty([] {
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
        StartAndShowHello();
        sigset_t held;
        ::sigprocmask(SIG_SETMASK, nullptr, &held);
        Report(sigisemptyset(&held) ? "nothing held" : "signals held");
        ReportKeysUntilX();
        StopTerminal();
    });
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    EXPECT_TRUE(pty.WaitReport("nothing held")) << pty.reports;
    ::kill(pty.pid, SIGHUP);
    ::kill(pty.pid, SIGPIPE);
    pty.Type("x");
    const int status = pty.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by a signal it ignores";
    EXPECT_TRUE(pty.ModesAsFound());
}

TEST(TerminalOnPty, ARealCrashRestoresTheTerminal) {
    Pty pty([] {
        StartAndShowHello();
        // A write through a bad pointer (the sanitizers may turn it into an abort first).
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    });
    const int status = pty.Wait();
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(pty.ModesAsFound());
    EXPECT_TRUE(pty.EndsRestored());
}

TEST(TerminalOnPty, AWriteToAPipeWithoutReaderFailsWithoutEndingTheProgram) {
    Pty pty([] {
        StartAndShowHello();
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(2);
        ::close(fds[0]);
        const bool failed = ::write(fds[1], "x", 1) < 0 && errno == EPIPE;
        Report(failed ? "EPIPE" : "no EPIPE");
        ReportKeysUntilX();
        StopTerminal();
    });
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    EXPECT_TRUE(pty.WaitReport("EPIPE")) << pty.reports;
    pty.Type("x");
    EXPECT_TRUE(pty.WaitReport("key 120")) << pty.reports;
    const int status = pty.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A stop needs a process group that a shell could continue (a session leader's own
// group is orphaned and ignores SIGTSTP): the child runs the program in a grandchild in
// a foreground group of its own, as a shell runs a job, and reports what happens to it.
void RunAsAJob() {
    std::signal(SIGTTOU, SIG_IGN);
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        while (::tcgetpgrp(0) != ::getpid()) std::this_thread::sleep_for(1ms);
        std::signal(SIGTTOU, SIG_DFL);
        StartThenWaitForKeys();
        ::_exit(0);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(0, job);
    Report("job " + std::to_string(job));
    for (;;) {
        int status = 0;
        if (::waitpid(job, &status, WUNTRACED) != job) continue;
        if (WIFSTOPPED(status)) {
            Report("stopped");
            continue;
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    }
}

TEST(TerminalOnPty, StopAndContinue) {
    Pty pty(RunAsAJob);
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    ASSERT_TRUE(pty.WaitOutput("Hello"));
    const pid_t job = std::atoi(pty.reports.substr(pty.reports.find("job ") + 4).c_str());
    ASSERT_GT(job, 0);
    ::kill(job, SIGTSTP);
    ASSERT_TRUE(pty.WaitReport("stopped")) << pty.reports;
    EXPECT_TRUE(pty.ModesAsFound()) << "the shell's modes while stopped";
    EXPECT_TRUE(pty.EndsRestored());
    const std::size_t mark = pty.output.size();
    ::kill(job, SIGCONT);
    // Set up again and painted whole.
    ASSERT_TRUE(pty.WaitOutput(TerminalSetupBytes(), mark));
    ASSERT_TRUE(pty.WaitOutput("\x1B[2J", mark));
    ASSERT_TRUE(pty.WaitOutput("Hello", mark));
    EXPECT_TRUE(pty.ModesRaw());
    pty.Type("x");
    EXPECT_TRUE(pty.WaitReport("key 120"));
    const int status = pty.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(pty.ModesAsFound());
}

TEST(TerminalOnPty, TooSmallShowsANoticeAndResizingRepaints) {
    Pty pty(StartThenWaitForKeys, 60, 20);
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    ASSERT_TRUE(pty.WaitOutput("The terminal is 60 x 20; brantok needs"));
    EXPECT_EQ(pty.output.find("Hello"), std::string::npos) << "nothing of the screen on a small terminal";
    std::size_t mark = pty.output.size();
    pty.SetSize(100, 30);   // SIGWINCH: the screen comes back whole
    ASSERT_TRUE(pty.WaitOutput("Hello", mark));
    EXPECT_NE(pty.output.find("\x1B[2J", mark), std::string::npos);
    mark = pty.output.size();
    pty.SetSize(30, 10);
    ASSERT_TRUE(pty.WaitOutput("The terminal is 30 x 10;", mark));
    ASSERT_TRUE(pty.WaitOutput("resize -s 25 80,", mark)) << "the notice says how to get the size";
    // No key acts while the notice is up: it is dropped with a bell.
    mark = pty.output.size();
    pty.Type("y");
    ASSERT_TRUE(pty.WaitOutput("\a", mark));
    pty.SetSize(80, 25);
    ASSERT_TRUE(pty.WaitOutput("Hello", mark));
    pty.Type("x");
    EXPECT_TRUE(pty.WaitReport("key 120"));
    EXPECT_TRUE(WIFEXITED(pty.Wait()));
    EXPECT_EQ(pty.reports.find("key 121"), std::string::npos) << "the key typed while too small acted";
    EXPECT_TRUE(pty.ModesAsFound());
}

TEST(TerminalOnPty, TheNoticeFitsInWholeWords) {
    // The notice behind which no key acts, and the one in front of a screen that F10 leaves.
    const struct {
        bool f10Leaves;
        const char* ending;
    } notices[] = {
        {false, "Keys do nothing until then."},
        {true, "F10 (or Esc 0) ends brantok; other keys do nothing until then."},
    };
    for (const auto& notice : notices) {
        const std::string body = "; brantok needs at least 80 x 24. Make the window larger (for example: "
                                 "resize -s 25 80, or the terminal's own settings). " + std::string(notice.ending);
        for (int cols = 20; cols <= 120; ++cols) {
            std::string joined;
            for (const std::string& line : TooSmallNotice(cols, 23, notice.f10Leaves)) {
                EXPECT_LE(static_cast<int>(line.size()), cols) << line;
                EXPECT_NE(line.front(), ' ');
                joined += (joined.empty() ? "" : " ") + line;
            }
            EXPECT_EQ(joined, "The terminal is " + std::to_string(cols) + " x 23" + body) << cols;
        }
        // As many lines as there are rows; below 20 columns each line is cut.
        EXPECT_EQ(TooSmallNotice(20, 2, notice.f10Leaves).size(), 2u);
        for (const std::string& line : TooSmallNotice(10, 24, notice.f10Leaves)) EXPECT_LE(line.size(), 10u);
    }
}

// A stock xterm reached over SSH (TERM=xterm, no XTERM_VERSION): the first picture at
// once in 16 colours, the queries answered slowly, in pieces, with keys among them (an
// Esc cut off from the rest of its answer stays part of it), then the screen painted
// again in exact RGB; every key arrives, in order, and no answer as a key.
TEST(TerminalOnPty, AnXtermIsAskedAndTheScreenRepaintedInItsColours) {
    Pty pty([] {
        ::setenv("TERM", "xterm", 1);
        for (const char* name : {"XTERM_VERSION", "COLORTERM", "BRANTOK_COLORS", "NO_COLOR"}) ::unsetenv(name);
        std::string error;
        if (!StartTerminal(error)) ::_exit(1);
        ConTextMode();
        ConSetAttr(0x6E);   // yellow on brown
        ConWrite("Hello");
        ConPresent();
        Report("started");
        ReportKeysUntilX();
        StopTerminal();
    });
    ASSERT_TRUE(pty.WaitReport("started")) << pty.reports;
    ASSERT_TRUE(pty.WaitOutput("Hello"));
    const std::size_t query = pty.output.find("\x1B[>c");
    ASSERT_NE(query, std::string::npos) << "the identity is asked";
    EXPECT_NE(pty.output.find("\x1B[c", query), std::string::npos) << "the primary attributes close the batch";
    EXPECT_LT(pty.output.find("\x1B[c", query), pty.output.find("Hello")) << "the queries go before the picture";
    EXPECT_NE(pty.output.find("43mHello"), std::string::npos) << "the first picture in 16 colours";
    const std::size_t mark = pty.output.size();
    const std::vector<std::string> pieces = {
        "\x1B", "[>41;379;0c", "k",  "\x1BP1$r0;38:2", "::1:2:3m\x1B\\", "\x1B[A",
        "\x1B]4;0;rgb:0000/0000/0000\x1B\\", "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", "m",
    };
    for (const std::string& piece : pieces) {
        pty.Type(piece);
        std::this_thread::sleep_for(60ms);   // longer than the Esc delay
    }
    ASSERT_TRUE(pty.WaitOutput("48;2;170;85;0", mark)) << "the repaint in RGB";
    ASSERT_TRUE(pty.WaitOutput("Hello", mark));
    // Answers outside the exchange are dropped, never typed.
    pty.Type("\x1B[>41;379;0c\x1B]4;1;rgb:cdcd/0000/0000\x07n");
    pty.Type("x");
    EXPECT_TRUE(WIFEXITED(pty.Wait()));
    EXPECT_EQ(pty.reports, "started\nkey 107\nkey 0\nkey 72\nkey 109\nkey 110\nkey 120\n");
}

// The locale the child runs in (set before the fork).
const char* childLocale = nullptr;

// Letters in the locale's own set: shown as its bytes (or ?), and read back from it.
TEST(TerminalOnPty, LettersInTheLocalesSet) {
    const struct {
        const char* locale;
        std::string shown;   // "M\x9ALLER 3\xAB\" \xC9\xCD" as the terminal gets it
        std::string typed;   // the byte typed for U with diaeresis
        std::string key;     // and the key read
    } cases[] = {
        {"de_DE.ISO-8859-1", "M\xDCLLER 3\xBD\" +=", "\xDC", "154"},
        {"de_DE.ISO-8859-15", "M\xDCLLER 3?\" +=", "\xDC", "154"},
        {"C", "M?LLER 3?\" +=", "\xDC", ""},
        {"C.UTF-8", "M\xC3\x9CLLER 3\xC2\xBD\" \xE2\x95\x94\xE2\x95\x90", "\xC3\x9C", "154"},
    };
    for (const auto& c : cases) {
        childLocale = c.locale;
        Pty pty([] {
            ::setenv("LC_ALL", childLocale, 1);
            StartAndShowHello();
            ConWrite("M\x9ALLER 3\xAB\" \xC9\xCD");
            ConPresent();
            Report("shown");
            for (;;) {
                const std::uint8_t b = Platform.ReadKeyByte();
                if (b == 'x') break;
                Report("key " + std::to_string(b));
            }
            StopTerminal();
        });
        ASSERT_TRUE(pty.WaitReport("shown")) << c.locale;
        EXPECT_TRUE(pty.WaitOutput(c.shown)) << c.locale;
        pty.Type(c.typed + "x");
        EXPECT_TRUE(WIFEXITED(pty.Wait()));
        EXPECT_EQ(pty.reports.find("key "), c.key.empty() ? std::string::npos : pty.reports.find("key " + c.key + "\n"))
            << c.locale << ": " << pty.reports;
    }
}

TEST(TerminalOnPty, WithoutATerminalNothingIsTouched) {
    Pty pty([] {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        std::string error;
        const bool started = StartTerminal(error);
        Report(started ? "started" : "refused " + error);
    });
    const int status = pty.Wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(pty.reports, "refused brantok: standard input and output must be a terminal\n");
    EXPECT_EQ(pty.output, "");
    EXPECT_TRUE(pty.ModesAsFound());
}

// The TERM the child of DumbOrUnnamedTerminalsAreRefusedUntouched runs under (null: unset).
const char* childTerm = nullptr;

void StartUnder() {
    if (childTerm == nullptr)
        ::unsetenv("TERM");
    else
        ::setenv("TERM", childTerm, 1);
    std::string error;
    Report(StartTerminal(error) ? "started" : "refused " + error);
}

// A terminal that cannot place the cursor, or none named: refused, nothing written.
TEST(TerminalOnPty, DumbOrUnnamedTerminalsAreRefusedUntouched) {
    for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
        childTerm = term;
        Pty pty(StartUnder);
        EXPECT_TRUE(WIFEXITED(pty.Wait()));
        EXPECT_EQ(pty.reports.rfind("refused brantok: ", 0), 0u) << pty.reports;
        EXPECT_EQ(pty.output, "") << (term ? term : "unset");
        EXPECT_TRUE(pty.ModesAsFound());
    }
}

}  // namespace
