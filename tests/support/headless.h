#pragma once
// A headless console for screen tests: the program's real screen code runs on the cell
// memory, keys come from a script, time is virtual, bells and tones are counted.
//
// It also keeps the one record of what the user saw: at every key the program waits for
// (a blocking read; the scan byte of an extended key is not a new wait) it takes a
// Snapshot of the cells, the console state, WindowDepth and the sounds so far, then calls
// atKeyWait. Every Delay (a box held up for the length of a chime or buzz, no key read)
// is kept the same way in holds. Fixtures read these; none wraps the platform's key reader.
//
// A key wait that also follows changes (Platform.WaitKeyOrWake) is woken, before its key
// is taken, when its descriptor is readable after the actions of that wait ran (another
// run's save made by an action wakes it as the kernel would), or, without a descriptor
// but with a time limit (the polled way), once after every wait whose actions ran; the
// virtual clock then moves on by that limit.

#include "platform/console/console.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A failed expectation names a DOS error by its number.
inline void PrintTo(DosError error, std::ostream* out) { *out << DosErrorNumber(error); }

namespace bt {

// One item of a key script: the PC key bytes of a named key, or a string typed as it
// stands. {F2, "abc", Enter, F10}. An item made from an action (Key::Action) is no key:
// it runs when the program next waits for a key at that point of the script.
struct Key {
    std::string bytes;
    std::function<void()> action;
    Key(const char* text) : bytes(text) {}
    Key(std::string text) : bytes(std::move(text)) {}
    static Key Extended(std::uint8_t scan) { return Key(std::string{'\0', static_cast<char>(scan)}); }
    static Key F(int n) { return Extended(Scan::Fkey(Scan::F1, n)); }
    static Key Char(std::uint8_t c) { return Key(std::string(1, static_cast<char>(c))); }
    static Key Action(std::function<void()> run) {
        Key k("");
        k.action = std::move(run);
        return k;
    }
};

extern const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10;
extern const Key Enter, Esc, Backspace, Tab;
extern const Key Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del;
extern const Key CtrlLeft, CtrlRight, AltX;

// Thrown when the program waits for a key after the script has run out; the test has
// already been failed with the screen printed.
struct ScriptExhausted {};

// The screen as it stood at one moment. Columns and rows are 1-based and absolute.
struct Snapshot {
    std::uint16_t cells[ScreenCells];
    ConsoleState console;          // window, attribute, cursor, cursor shape
    int windowDepth = 0;
    int bells = 0;                 // bells rung before this moment
    std::size_t tones = 0;         // tones (and silences) ended before this moment
    long order = 0;                // when it was taken: later snapshots have larger numbers

    std::uint8_t Char(int column, int row) const;
    std::uint8_t Attr(int column, int row) const;
    std::string Text(int column, int row, int length) const;   // UTF-8 glyphs
    std::string Row(int row) const { return Text(1, row, ScreenCols); }
    bool Shows(const std::string& text) const;                 // on any row
    void PutBack() const;   // into the cell memory and console state, for the console's readers
};

class HeadlessConsole {
public:
    // Resets the whole program state and installs the fake platform.
    HeadlessConsole();
    ~HeadlessConsole();
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    // Appends keys to the script.
    void Type(std::initializer_list<Key> keys);
    void Type(const std::vector<Key>& keys);
    // Appends keys that only show as waiting (KeyPressed) after `polls` more polls;
    // a blocking read takes them at once.
    void TypeAfterPolls(int polls, std::initializer_list<Key> keys);
    bool ScriptDone() const;

    // The screen. Columns and rows are 1-based and absolute.
    std::string Row(int row) const;                       // 80 cells as UTF-8 glyphs
    std::string Text(int column, int row, int length) const;
    std::uint8_t Char(int column, int row) const;
    std::uint8_t Attr(int column, int row) const;
    int CursorColumn() const;
    int CursorRow() const;
    std::uint16_t CursorShape() const;
    // The whole screen with row numbers, for failure messages.
    std::string Dump() const;
    // The screen, console state, depth and sounds as they stand now.
    Snapshot Now() const;

    // What was seen: the screen at each key wait and at each Delay, oldest first.
    std::vector<Snapshot> keyWaits;
    std::vector<Snapshot> holds;
    // Forgets both (a test that looks only at what follows).
    void ForgetSnapshots();
    // Called at each key wait, after its snapshot and before the key is taken; it may
    // type further keys, or replace or clear itself. There is one: the fixture helpers
    // that use it (BeforeNextKeyRead, SnapshotAtNextKeyRead, GoldenScreensAtReads) each
    // set it, so a test uses one of them at a time.
    std::function<void(const Snapshot&)> atKeyWait;

    // What was heard.
    int bells = 0;
    std::vector<std::pair<unsigned, std::uint64_t>> tones;   // (Hz, ms); 0 Hz = silence
    std::uint64_t nowMs = 0;
    int presents = 0;

    // The date the program sees (TodayStamp).
    int year = 2026, month = 3, day = 1;
    std::uint64_t dateAgoMs = 0;   // how long before now the last date asked for was

    // Called before every file operation; returns a DOS error to inject, or None.
    DosError (*fileFault)(FileOp op, const char* hostPath) = nullptr;

    static HeadlessConsole* Active;

private:
    struct Pending {
        std::uint8_t byte;
        long availableAtPoll;
        std::function<void()> action;   // set: no byte, run at the next key wait
    };
    void Append(const Key& k, long availableAtPoll);
    std::deque<Pending> script_;
    long polls_ = 0;
    bool scanByteNext_ = false;
    bool waitTaken_ = false;    // the snapshot of this key wait is taken (WaitKeyOrWake)
    long actionsRun_ = 0;
    unsigned soundHz_ = 0;
    std::uint64_t soundSince_ = 0;
    friend struct HeadlessProcs;
};

}  // namespace bt

using bt::AltX;
using bt::Backspace;
using bt::CtrlLeft;
using bt::CtrlRight;
using bt::Del;
using bt::Down;
using bt::End;
using bt::Enter;
using bt::Esc;
using bt::F1;
using bt::F10;
using bt::F2;
using bt::F3;
using bt::F4;
using bt::F5;
using bt::F6;
using bt::F7;
using bt::F8;
using bt::F9;
using bt::HeadlessConsole;
using bt::Home;
using bt::Ins;
using bt::Key;
using bt::Left;
using bt::PgDn;
using bt::PgUp;
using bt::Right;
using bt::ScriptExhausted;
using bt::Tab;
using bt::Up;
