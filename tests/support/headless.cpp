/*
 * Stands in for keyboard, screen, clock, speaker, date and file faults, so the program's own
 * screen code runs unattended inside a test. Constructing a console installs a table of plain
 * functions in Platform, and these reach the console through Active. Keys typed by a test are
 * queued as single bytes; polls look at the queue, while blocking reads first record the screen,
 * run due actions and then take a byte. Screen readers work on ScreenBuffer and Console directly,
 * and a Snapshot offers similar readers on its own copy.
 */
#include "support/headless.h"

#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "screen/windows.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <poll.h>

namespace bt {

const Key F1 = Key::F(1), F2 = Key::F(2), F3 = Key::F(3), F4 = Key::F(4), F5 = Key::F(5),
          F6 = Key::F(6), F7 = Key::F(7), F8 = Key::F(8), F9 = Key::F(9), F10 = Key::F(10);
const Key Enter = Key::Char(13), Esc = Key::Char(27), Backspace = Key::Char(8), Tab = Key::Char(9);
const Key Up = Key::Extended(Scan::Up), Down = Key::Extended(Scan::Down), Left = Key::Extended(Scan::Left),
          Right = Key::Extended(Scan::Right), Home = Key::Extended(Scan::Home), End = Key::Extended(Scan::End),
          PgUp = Key::Extended(Scan::PgUp), PgDn = Key::Extended(Scan::PgDn), Ins = Key::Extended(Scan::Ins),
          Del = Key::Extended(Scan::Del);
const Key CtrlLeft = Key::Extended(Scan::CtrlLeft), CtrlRight = Key::Extended(Scan::CtrlRight),
          AltX = Key::Extended(Scan::AltX);

HeadlessConsole* HeadlessConsole::Active = nullptr;

namespace {

// Numbers every snapshot of every console, so that no two share one.
long SnapshotsTaken = 0;

}  // namespace

// Static functions, because the platform table takes no object; each finds its state through
// Active, so a console must exist while they are installed.
struct HeadlessProcs {
    static HeadlessConsole& C() { return *HeadlessConsole::Active; }

    static void Present() { ++C().presents; }

    // The first item that is a key, or end(); actions are not keys.
    static auto FirstKey(HeadlessConsole& c) {
        return std::find_if(c.script_.begin(), c.script_.end(),
                            [](const HeadlessConsole::Pending& p) { return !p.action; });
    }

    // Each call counts as a poll, even when no key is ready. Only the first key is examined, so a
    // later key that is already due stays hidden behind one that is not.
    static bool KeyPressed() {
        HeadlessConsole& c = C();
        ++c.polls_;
        const auto k = FirstKey(c);
        return k != c.script_.end() && k->availableAtPoll <= c.polls_;
    }

    // The order matters: the snapshot shows the screen before the callback or an action changes
    // it, and actions typed by the callback can still run in this same wait. The loop stops at the
    // first key byte.
    static void KeyWait(HeadlessConsole& c) {
        c.keyWaits.push_back(c.Now());
        if (c.atKeyWait) {
            // A copy: the callback may replace or clear itself.
            const std::function<void(const Snapshot&)> call = c.atKeyWait;
            // Copied because the callback may call ForgetSnapshots, which would destroy the
            // element in keyWaits.
            const Snapshot shot = c.keyWaits.back();
            call(shot);
        }
        while (!c.script_.empty() && c.script_.front().action) {
            // Taken off the queue before it runs, so an action that throws is not run again and
            // one that types keys finds the queue consistent.
            const std::function<void()> action = std::move(c.script_.front().action);
            c.script_.pop_front();
            ++c.actionsRun_;
            action();
        }
    }

    // Returns true when the caller should read a key, false when it was woken to look for changes.
    // True is also returned for an empty script; the read that follows then fails the test.
    static bool WaitKeyOrWake(int wakeFd, int timeoutMs) {
        HeadlessConsole& c = C();
        if (c.scanByteNext_ || c.waitTaken_) return true;
        const long actionsBefore = c.actionsRun_;
        KeyWait(c);
        c.waitTaken_ = true;
        bool woken = false;
        if (wakeFd >= 0) {
            pollfd p{wakeFd, POLLIN, 0};
            // A zero timeout only asks whether the descriptor is readable now, so the test never
            // blocks here.
            woken = ::poll(&p, 1, 0) == 1;
        } else if (timeoutMs >= 0 && c.actionsRun_ != actionsBefore) {
            woken = true;
            c.nowMs += static_cast<std::uint64_t>(timeoutMs);
        }
        // A woken wait is over, so the next call takes a new snapshot. Otherwise the flag stays
        // set and ReadKeyByte does not record the same wait twice.
        if (woken) c.waitTaken_ = false;
        return !woken;
    }

    static std::uint8_t ReadKeyByte() {
        HeadlessConsole& c = C();
        if (!c.scanByteNext_ && !c.waitTaken_) KeyWait(c);
        c.waitTaken_ = false;
        // Checked after KeyWait, since the callback or an action may have typed more keys.
        // ADD_FAILURE does not stop the program, so the throw has to break its input loop.
        if (c.script_.empty()) {
            ADD_FAILURE() << "The program waits for a key after the script ran out:\n" << c.Dump();
            throw ScriptExhausted{};
        }
        const std::uint8_t b = c.script_.front().byte;
        c.script_.pop_front();
        // F1 is queued as 0 and then its scan code: the 0 sets the flag, and the next byte clears
        // it whatever its value.
        c.scanByteNext_ = !c.scanByteNext_ && b == 0;
        return b;
    }

    static std::uint64_t NowMs() { return C().nowMs; }

    static void Delay(unsigned ms) {
        HeadlessConsole& c = C();
        c.holds.push_back(c.Now());
        c.nowMs += ms;
    }

    // Closes the stretch of tone or silence running since soundSince_. With SoundOn(440),
    // Delay(100), SoundOff() on a new console, the empty silence before the tone is dropped and
    // {440, 100} is stored. A tone of 0 ms is kept.
    static void EndSound() {
        HeadlessConsole& c = C();
        if (c.nowMs > c.soundSince_ || c.soundHz_ != 0)
            c.tones.emplace_back(c.soundHz_, c.nowMs - c.soundSince_);
    }

    static void SoundOn(unsigned hz) {
        HeadlessConsole& c = C();
        EndSound();
        c.soundHz_ = hz;
        c.soundSince_ = c.nowMs;
    }

    static void SoundOff() {
        HeadlessConsole& c = C();
        EndSound();
        c.soundHz_ = 0;
        c.soundSince_ = c.nowMs;
    }

    static void Bell() { ++C().bells; }

    // The date returned does not shift with agoMs; the value is only kept for the test to inspect.
    static void GetDate(std::uint64_t agoMs, int& y, int& m, int& d) {
        C().dateAgoMs = agoMs;
        y = C().year;
        m = C().month;
        d = C().day;
    }

    static DosError FileFault(FileOp op, const char* path) {
        HeadlessConsole& c = C();
        return c.fileFault ? c.fileFault(op, path) : DosError::None;
    }
};

// Active is set before the table is installed, because the functions dereference it. A second
// console would take Active over, and destroying either one clears it for both.
HeadlessConsole::HeadlessConsole() {
    ResetProgramState();
    Active = this;
    Platform = PlatformProcs{HeadlessProcs::Present, HeadlessProcs::KeyPressed,
                             HeadlessProcs::ReadKeyByte, HeadlessProcs::NowMs,
                             HeadlessProcs::Delay, HeadlessProcs::SoundOn,
                             HeadlessProcs::SoundOff, HeadlessProcs::Bell,
                             HeadlessProcs::GetDate, HeadlessProcs::FileFault,
                             HeadlessProcs::WaitKeyOrWake};
}

HeadlessConsole::~HeadlessConsole() {
    UseNullPlatform();
    Active = nullptr;
}

void HeadlessConsole::Append(const Key& k, long availableAtPoll) {
    if (k.action) script_.push_back({0, availableAtPoll, k.action});
    for (char b : k.bytes) script_.push_back({static_cast<std::uint8_t>(b), availableAtPoll, {}});
}

void HeadlessConsole::Type(std::initializer_list<Key> keys) {
    for (const Key& k : keys) Append(k, 0);
}

void HeadlessConsole::Type(const std::vector<Key>& keys) {
    for (const Key& k : keys) Append(k, 0);
}

// The threshold is fixed when typing: after 5 polls, a wait of 3 stores 8, and KeyPressed first
// reports the key on the third call from then.
void HeadlessConsole::TypeAfterPolls(int polls, std::initializer_list<Key> keys) {
    for (const Key& k : keys) Append(k, polls_ + polls);
}

bool HeadlessConsole::ScriptDone() const { return script_.empty(); }

// A tone still sounding is not in the tones count, as it is stored only when it ends.
Snapshot HeadlessConsole::Now() const {
    Snapshot s;
    std::copy(std::begin(ScreenBuffer), std::end(ScreenBuffer), std::begin(s.cells));
    s.console = Console;
    s.windowDepth = WindowDepth;
    s.bells = bells;
    s.tones = tones.size();
    s.order = SnapshotsTaken++;
    return s;
}

void HeadlessConsole::ForgetSnapshots() {
    keyWaits.clear();
    holds.clear();
}

// The low byte of a cell is the character and the high byte the attribute. Coordinates are not
// range-checked.
std::uint8_t HeadlessConsole::Char(int column, int row) const {
    return static_cast<std::uint8_t>(ScreenBuffer[(row - 1) * ScreenCols + column - 1] & 0xFF);
}

std::uint8_t HeadlessConsole::Attr(int column, int row) const {
    return static_cast<std::uint8_t>(ScreenBuffer[(row - 1) * ScreenCols + column - 1] >> 8);
}

// Stops at the right edge instead of wrapping: 16 cells from column 70 give 11. The string may
// hold more bytes than cells, since glyphs are UTF-8.
std::string HeadlessConsole::Text(int column, int row, int length) const {
    std::string s;
    for (int x = column; x < column + length && x <= ScreenCols; ++x) AppendUtf8(s, Cp437ToUnicode(Char(x, row)));
    return s;
}

std::string HeadlessConsole::Row(int row) const { return Text(1, row, ScreenCols); }

int HeadlessConsole::CursorColumn() const { return Console.curX; }
int HeadlessConsole::CursorRow() const { return Console.curY; }
std::uint16_t HeadlessConsole::CursorShape() const { return Console.cursorShape; }

std::string HeadlessConsole::Dump() const {
    std::string out;
    for (int r = 1; r <= ScreenRows; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        out += Row(r);
        out += "|\n";
    }
    return out;
}

std::uint8_t Snapshot::Char(int column, int row) const {
    return static_cast<std::uint8_t>(cells[(row - 1) * ScreenCols + column - 1] & 0xFF);
}

std::uint8_t Snapshot::Attr(int column, int row) const {
    return static_cast<std::uint8_t>(cells[(row - 1) * ScreenCols + column - 1] >> 8);
}

std::string Snapshot::Text(int column, int row, int length) const {
    std::string s;
    for (int x = column; x < column + length && x <= ScreenCols; ++x) AppendUtf8(s, Cp437ToUnicode(Char(x, row)));
    return s;
}

// Searches row by row, so text that continues on the next row is not found.
bool Snapshot::Shows(const std::string& text) const {
    for (int row = 1; row <= ScreenRows; ++row)
        if (Row(row).find(text) != std::string::npos) return true;
    return false;
}

// Restores cells and console state only; WindowDepth and the sound counts stay as they are.
void Snapshot::PutBack() const {
    std::copy(std::begin(cells), std::end(cells), std::begin(ScreenBuffer));
    Console = console;
}

}  // namespace bt
