#include "platform/terminal/terminal.h"

#include "platform/terminal/cell_style.h"
#include "platform/terminal/colour_choice.h"
#include "platform/console/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/terminal/screen_painter.h"
#include "platform/terminal/term_caps.h"
#include "platform/terminal/terminal_answers.h"
#include "platform/terminal/tty.h"
#include "platform/host/wall_time.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

namespace {

struct TerminalState {
    bool active = false;
    PaintStyle style;
    ShownScreen shown;
    std::string picture;            // the bytes of one picture, reused
    int cols = ScreenCols, rows = ScreenRows;
    int noticeCols = 0, noticeRows = 0;   // the size the too-small notice was shown for
    bool noticeLeave = false;             // and whether it said that F10 leaves
    bool topLeft = false;           // BRANTOK_PLACE=top-left: a larger window's top left
    KeyDecoder decoder;
    std::string keys;               // PC key bytes decoded and not yet read
    std::size_t keyPos = 0;
    bool keysLetThrough = false;    // the keys waiting are the leave key let through a notice
    std::string input;              // raw bytes for TakeTerminalInput
    std::uint64_t lastByteMs = 0;
    std::uint64_t stringStartMs = 0;   // when the control string under way began
    unsigned escDelayMs = 30;
    // Asking the terminal about its colours (see platform/terminal/terminal_answers.h).
    TermCaps caps;
    ColourSettings colours;
    TerminalAnswers answers;
    bool asking = false;            // the answers are awaited, until askUntilMs
    std::uint64_t askUntilMs = 0;
};

TerminalState term;

// The longest wait for the rest of a key sequence that has begun.
constexpr std::uint64_t SequenceHoldMs = 500;
// How long a control string (ESC P, ESC ]) may take to end before it is given back as the
// keys it was; and how long the answers to the colour queries are awaited at most.
constexpr std::uint64_t StringHoldMs = 100;
constexpr std::uint64_t AnswerWaitMs = 1000;

std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The locale's name as the C library would take it: LC_ALL, else LC_CTYPE, else LANG.
const char* LocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return v;
    }
    return nullptr;
}

// The user's character set. A name that says UTF-8 ("C.UTF-8", "en_GB.utf8") is taken
// at its word, which spares loading the locale at start; any other is asked of the C
// library (a name need not say its set: "de_DE" is ISO-8859-1 where it is installed),
// and the program's own locale is left as it was (character classes matter to the
// program's text handling). A locale that is not installed is known by its name alone.
Charset LocaleCharset() {
    const char* name = LocaleName();
    if (CharsetOfName(name) == Charset::Utf8) return Charset::Utf8;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    Charset set = CharsetOfName(name);
    if (std::setlocale(LC_CTYPE, "") != nullptr) set = CharsetOfName((std::string(".") + nl_langinfo(CODESET)).c_str());
    std::setlocale(LC_CTYPE, saved.c_str());
    return set;
}

// The style from the environment; the colour settings are kept for the answers.
PaintStyle FindStyle(const TermCaps& caps, ColourSettings& settings) {
    PaintStyle style;
    style.charset = LocaleCharset();
    const char* termName = std::getenv("TERM");
    style.linuxConsole =
        TtyIsLinuxConsole() || (termName != nullptr && std::strncmp(termName, "linux", 5) == 0);
    settings = ColourSettings{};
    settings.term = termName;
    settings.brantokColors = std::getenv("BRANTOK_COLORS");
    settings.noColor = std::getenv("NO_COLOR");
    settings.colorTerm = std::getenv("COLORTERM");
    // An xterm says which it is; a program inside screen or tmux inherits the variable
    // from the xterm outside, which is not the terminal it writes to.
    if (termName != nullptr && std::strncmp(termName, "xterm", 5) == 0)
        settings.xtermVersion = std::getenv("XTERM_VERSION");
    settings.linuxConsole = style.linuxConsole;
    ChooseColours(caps, settings, style);
    return style;
}

// BRANTOK_PLACE=top-left: a window larger than the screen shows it at its top left.
bool PlaceIsTopLeft(const char* value) { return value != nullptr && strcasecmp(value, "top-left") == 0; }

bool TooSmall() { return term.cols < ScreenCols || term.rows < ScreenRows - 1; }

void Present() {
    if (!term.active) return;
    if (TtyTakeRepaint()) {
        TtySize(term.cols, term.rows);
        ForgetShownScreen(term.shown);
        term.noticeCols = term.noticeRows = 0;
    }
    if (TooSmall()) {
        // The program goes on working on its cell memory; the screen comes back whole
        // when the terminal is big enough.
        const bool leave = ConLeaveKey() != LeaveKey::None;
        if (term.noticeCols != term.cols || term.noticeRows != term.rows || term.noticeLeave != leave) {
            term.noticeCols = term.cols;
            term.noticeRows = term.rows;
            term.noticeLeave = leave;
            std::string notice = "\x1B[0m\x1B[H\x1B[2J";
            const std::vector<std::string> lines = TooSmallNotice(term.cols, term.rows, leave);
            for (std::size_t i = 0; i < lines.size(); ++i)
                notice += "\x1B[" + std::to_string(i + 1) + "H" + lines[i];
            TtyWrite(notice);
            ForgetShownScreen(term.shown);
        }
        return;
    }
    term.noticeCols = term.noticeRows = 0;
    term.picture.clear();
    const ScreenPicture picture{ScreenBuffer, Console.curX, Console.curY, Console.cursorShape,
                                PlaceInWindow(term.cols, term.rows, term.topLeft)};
    PaintScreen(term.shown, picture, term.style, term.picture);
    if (!term.picture.empty()) TtyWrite(term.picture);
}

[[noreturn]] void TerminalLost() {
    // The terminal has hung up: give back what can be given and end as a hang-up does,
    // the lock file's slot cleared as the hang-up's handler would have (it may not come:
    // this end puts the default action back, and a run under nohup ignores it).
    TtyClose();
    TtyRunSignalEndHook();
    std::signal(SIGHUP, SIG_DFL);
    std::raise(SIGHUP);
    std::_Exit(129);
}

// The answers are in (or their time is up): the colours as they tell, and the screen
// painted again in them where that changes the choice.
void EndAsking() {
    term.asking = false;
    term.colours.answers = &term.answers;
    PaintStyle chosen = term.style;
    ChooseColours(term.caps, term.colours, chosen);
    term.colours.answers = nullptr;
    if (chosen.trueColour == term.style.trueColour && chosen.palette256 == term.style.palette256) return;
    term.style = chosen;
    ForgetShownScreen(term.shown);
    Present();
}

// Answers to the queries are taken while they are awaited; any other time they are
// dropped, whatever they hold.
void TakeAnswers() {
    for (const std::string& reply : term.decoder.replies) {
        if (!term.asking) break;
        TakeTerminalAnswer(term.answers, reply);
        if (term.answers.primary) EndAsking();
    }
    term.decoder.replies.clear();
}

void Feed(const char* bytes, std::size_t n) {
    const std::uint64_t now = NowMs();
    for (std::size_t i = 0; i < n; ++i) {
        const bool inString = KeyDecoderInString(term.decoder);
        DecodeKeyByte(term.decoder, static_cast<std::uint8_t>(bytes[i]), term.keys);
        if (!inString && KeyDecoderInString(term.decoder)) term.stringStartMs = now;
    }
    term.input.append(bytes, n);
    if (term.input.size() > 64) term.input.erase(0, term.input.size() - 64);
    term.lastByteMs = now;
    TakeAnswers();
}

// Waits up to `timeoutMs` (-1: no limit) for terminal bytes, a repaint request or the
// descriptor `otherFd` (-1: none), and takes in whatever came. True when `otherFd` is
// readable.
bool WaitInput(int timeoutMs, int otherFd = -1) {
    pollfd fds[3] = {{TtyFd(), POLLIN, 0}, {TtyWakeFd(), POLLIN, 0}, {otherFd, POLLIN, 0}};
    const int rc = ::poll(fds, otherFd >= 0 ? 3 : 2, timeoutMs);
    if (rc <= 0) return false;   // timed out, or a signal
    const bool other = otherFd >= 0 && (fds[2].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    if (fds[1].revents & POLLIN) Present();
    if (fds[0].revents & POLLIN) {
        char buffer[256];
        const ssize_t n = ::read(TtyFd(), buffer, sizeof buffer);
        if (n > 0)
            Feed(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            TerminalLost();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        TerminalLost();
    }
    return other;
}

// Until when the decoder may hold what it has: a lone Esc becomes the Esc key after the
// Esc delay, a control string is given back as keys after StringHoldMs, and a sequence
// already under way (ESC [ ..., a UTF-8 character) is given longer for its rest, which a
// slow line may bring late, so that its tail is never typed. While answers are awaited
// nothing is cut short: an answer split over a slow line arrives in pieces.
std::uint64_t HoldUntilMs() {
    const auto state = term.decoder.state;
    std::uint64_t until = term.lastByteMs + std::max<std::uint64_t>(term.escDelayMs, SequenceHoldMs);
    if (state == KeyDecoder::State::Esc || state == KeyDecoder::State::EscEsc) until = term.lastByteMs + term.escDelayMs;
    if (state == KeyDecoder::State::String) until = term.stringStartMs + StringHoldMs;
    return term.asking ? std::max(until, term.askUntilMs) : until;
}

bool EscapeTimedOut() { return KeyDecoderPending(term.decoder) && NowMs() >= HoldUntilMs(); }

// The answers' time is up.
void CheckAskingTime() {
    if (term.asking && NowMs() >= term.askUntilMs) EndAsking();
}

void Bell() { TtyWrite("\a"); }

// While the too-small notice hides the screen no key may act: what was typed is
// dropped with a bell, and the screen comes back whole, as it is, once the terminal is
// big enough. (Keys kept until then would act on a screen the user never saw.) Only
// where the screen behind it is left by one key (see ConLeaveKey) does F10 get through,
// as that key.
void DropKeysWhileTooSmall() {
    if (term.keyPos >= term.keys.size() || !TooSmall() || term.keysLetThrough) return;
    const std::string_view waiting = std::string_view(term.keys).substr(term.keyPos);
    const LeaveKey leave = ConLeaveKey();
    const std::string f10Bytes{'\0', static_cast<char>(Scan::F10)};
    const bool f10 = waiting.find(f10Bytes) != std::string_view::npos;
    term.keys.clear();
    term.keyPos = 0;
    if (f10 && leave != LeaveKey::None) {
        term.keys = leave == LeaveKey::F10 ? f10Bytes : std::string("N");
        term.keysLetThrough = true;
    } else {
        Bell();
    }
}

bool KeysWaiting() {
    DropKeysWhileTooSmall();
    return term.keyPos < term.keys.size();
}

std::uint8_t TakeKey() {
    const auto b = static_cast<std::uint8_t>(term.keys[term.keyPos++]);
    if (term.keyPos == term.keys.size()) {
        term.keys.clear();
        term.keyPos = 0;
        term.keysLetThrough = false;
    }
    return b;
}

bool KeyPressed() {
    if (KeysWaiting()) return true;
    WaitInput(0);
    CheckAskingTime();
    if (!KeysWaiting() && EscapeTimedOut()) KeyDecoderTimeout(term.decoder, term.keys);
    return KeysWaiting();
}

// Waits until a key is decoded (true), or `wakeFd` is readable or `timeoutMs` pass
// (false). A key sequence under way is given its hold time within the wait.
bool WaitKeyOrWake(int wakeFd, int timeoutMs) {
    const std::uint64_t deadline =
        timeoutMs >= 0 ? NowMs() + static_cast<std::uint64_t>(timeoutMs) : UINT64_MAX;
    while (!KeysWaiting()) {
        CheckAskingTime();
        const std::uint64_t now = NowMs();
        if (now >= deadline) return false;
        std::uint64_t until = deadline;
        if (KeyDecoderPending(term.decoder)) {
            const std::uint64_t hold = HoldUntilMs();
            if (now >= hold) {
                KeyDecoderTimeout(term.decoder, term.keys);
                continue;
            }
            until = std::min(until, hold);
        }
        if (term.asking) until = std::min(until, term.askUntilMs);
        const int timeout = until == UINT64_MAX ? -1 : static_cast<int>(std::max<std::uint64_t>(until - now, 1));
        if (WaitInput(timeout, wakeFd)) return KeysWaiting();
    }
    return true;
}

std::uint8_t ReadKeyByte() {
    WaitKeyOrWake(-1, -1);
    return TakeKey();
}

void Delay(unsigned ms) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Without a Linux console's speaker the tone is silent; Delay still keeps its length.
void SoundOn(unsigned hz) { TtySound(hz); }
void SoundOff() { TtySound(0); }

}  // namespace

std::string TerminalSetupBytes() { return "\x1B[?1049h\x1B[?7l"; }

std::string TerminalRestoreBytes(bool linuxConsole) {
    return std::string("\x1B[0m\x1B[?25h") + (linuxConsole ? "\x1B[?0c" : "\x1B[0 q") +
           "\x1B[?7h\x1B[?1049l";
}

std::vector<std::string> TooSmallNotice(int cols, int rows, bool f10Leaves) {
    // The words, each kept whole; the command is one of them.
    std::vector<std::string> words = {
        "The", "terminal", "is", std::to_string(cols) + " x " + std::to_string(rows) + ";",
        "brantok", "needs", "at", "least", "80 x 24.", "Make", "the", "window", "larger",
        "(for", "example:", "resize -s 25 80,", "or", "the", "terminal's", "own", "settings)."};
    if (f10Leaves)
        words.insert(words.end(), {"F10", "(or", "Esc 0)", "ends", "brantok;", "other", "keys", "do",
                                   "nothing", "until", "then."});
    else
        words.insert(words.end(), {"Keys", "do", "nothing", "until", "then."});
    const auto width = static_cast<std::size_t>(std::max(cols, 1));
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
        } else {
            lines.push_back(word);
        }
    }
    // Narrower than a word (below 20 columns): each line is cut to the width.
    for (std::string& line : lines)
        if (line.size() > width) line.resize(width);
    if (rows >= 1 && lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

bool StartTerminal(std::string& error) {
    if (term.active) return true;
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "brantok: standard input and output must be a terminal";
        return false;
    }
    // A terminal that cannot place the cursor is refused before anything is written.
    const char* termName = std::getenv("TERM");
    const TermCaps caps = ReadTermCaps(termName != nullptr ? termName : "");
    error = TermRefusal(termName, caps);
    if (!error.empty()) return false;
    if (!TtyOpen(error)) return false;
    term = TerminalState{};
    term.caps = caps;
    term.style = FindStyle(caps, term.colours);
    term.decoder.charset = term.style.charset;
    term.escDelayMs = EscDelayMs(std::getenv("ESCDELAY"));
    term.topLeft = PlaceIsTopLeft(std::getenv("BRANTOK_PLACE"));
    if (!TtyRaw(error)) {
        TtyClose();   // nothing has been written yet: the terminal is as it was
        return false;
    }
    TtySetBytes(TerminalRestoreBytes(term.style.linuxConsole), TerminalSetupBytes());
    TtyInstallSignals();
    TtySetUpWithNextWrite();
    // Where the environment cannot tell the colours, the terminal is asked; the first
    // picture does not wait for its answers.
    if (ColourInDoubt(caps, term.colours)) {
        TtyWrite(TerminalQueryBytes());
        term.asking = true;
        term.askUntilMs = NowMs() + AnswerWaitMs;
    }
    TtySize(term.cols, term.rows);
    term.active = true;
    Platform = PlatformProcs{Present, KeyPressed, ReadKeyByte, NowMs, Delay, SoundOn,
                             SoundOff, Bell, LocalDate, nullptr, WaitKeyOrWake};
    return true;
}

void StopTerminal() {
    if (!term.active) return;
    term.active = false;
    TtyClose();
    UseNullPlatform();
}

std::string TakeTerminalInput() {
    std::string taken;
    taken.swap(term.input);
    return taken;
}

void ResetTerminalForTest() {
    StopTerminal();
    term = TerminalState{};
}
