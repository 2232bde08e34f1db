#pragma once
// A headless console for screen tests: the program's real screen code runs on the cell
// memory, keys come from a script, time is virtual, bells and tones are counted.

#include "platform/platform.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// One item of a key script: the PC key bytes of a named key, or a string typed as it
// stands. {F2, "abc", Enter, F10}
struct Key {
    std::string bytes;
    Key(const char* text) : bytes(text) {}
    Key(std::string text) : bytes(std::move(text)) {}
    static Key Extended(std::uint8_t scan) { return Key(std::string{'\0', static_cast<char>(scan)}); }
    static Key Char(std::uint8_t c) { return Key(std::string(1, static_cast<char>(c))); }
};

extern const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10;
extern const Key Enter, Esc, Backspace, Tab;
extern const Key Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del;
extern const Key CtrlLeft, CtrlRight, AltX;

// Thrown when the program waits for a key after the script has run out; the test has
// already been failed with the screen printed.
struct ScriptExhausted {};

class HeadlessConsole {
public:
    // Resets the whole program state and installs the fake platform.
    HeadlessConsole();
    ~HeadlessConsole();
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    // Appends keys to the script.
    void Type(std::initializer_list<Key> keys);
    // Appends keys that only show as waiting (KeyPressed) after `polls` more polls;
    // a blocking read takes them at once.
    void TypeAfterPolls(int polls, std::initializer_list<Key> keys);
    bool ScriptDone() const { return script_.empty(); }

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

    // What was heard.
    int bells = 0;
    std::vector<std::pair<unsigned, std::uint64_t>> tones;   // (Hz, ms); 0 Hz = silence
    std::uint64_t nowMs = 0;
    int presents = 0;

    // The date the program sees (TodayStamp).
    int year = 2026, month = 3, day = 1;

    // Called before every file operation; returns a DOS error to inject, or 0.
    int (*fileFault)(FileOp op, const char* hostPath) = nullptr;

    static HeadlessConsole* Active;

private:
    struct Pending {
        std::uint8_t byte;
        long availableAtPoll;
    };
    std::deque<Pending> script_;
    long polls_ = 0;
    unsigned soundHz_ = 0;
    std::uint64_t soundSince_ = 0;
    friend struct HeadlessProcs;
};
