#pragma once
// The PC text console: 80 x 25 cells of memory, a text attribute, an output window
// with a cursor, character output that wraps and scrolls within the window, a cursor
// shape, the keyboard, the speaker and a millisecond delay.
//
// The terminal is only ever a picture of this memory (platform/terminal/terminal.h). Positions
// taken by ConWindow are absolute (1-based); every other position is relative to the
// current output window, as on the PC.

#include <cstdint>
#include <string_view>

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCells = ScreenCols * ScreenRows;

// The cell memory: row by row from row 1, column 1. A cell holds the character (code
// page 437) in its low byte and the attribute in its high byte.
extern std::uint16_t ScreenBuffer[ScreenCells];

struct ConsoleState {
    std::uint8_t attr;            // current text attribute
    std::uint8_t winX1, winY1;    // output window, absolute, 1-based, inclusive
    std::uint8_t winX2, winY2;
    std::uint8_t curX, curY;      // cursor, absolute, 1-based
    std::uint16_t cursorShape;    // start scan line << 8 | end scan line; 0x2000 hides it
};
extern ConsoleState Console;

// The video mode found at start-up (3 = colour text, 7 = monochrome). Always 3 here.
int ConStartupMode();
// Select 80 x 25 colour text: clears the screen in the current attribute, the whole
// screen becomes the output window and the cursor goes home.
void ConTextMode();

void ConWindow(int x1, int y1, int x2, int y2);   // absolute; cursor to (1, 1)
void ConGotoXY(int x, int y);                      // relative; outside: no move
int ConWhereX();                                   // relative
int ConWhereY();

// The attribute, output window and cursor position, kept around drawing that must work on
// the whole screen and then give the caller its console back.
struct ConsoleOutput {
    std::uint8_t attr, winX1, winY1, winX2, winY2;
    int curX, curY;   // relative to the window
};
ConsoleOutput ConSaveOutput();
void ConRestoreOutput(const ConsoleOutput& saved);

void ConSetAttr(std::uint8_t attr);
void ConTextColor(std::uint8_t colour);       // low nibble and blink bit (colour & 0x8F)
void ConTextBackground(std::uint8_t colour);  // bits 4-6 (colour & 7)

// Writes at the cursor in the current attribute. BEL sounds the bell, BS moves left
// (not past the window's edge), CR goes to the first column, LF one row down; every
// other byte is a character cell. Wraps at the window's right edge, scrolls the
// window up at its bottom.
void ConWriteChar(std::uint8_t c);
void ConWrite(std::string_view text);
// Writes every byte as a character cell, control codes included (a record's text is data:
// a bell, backspace or line feed in it is shown as its glyph, never acted on).
void ConWriteCells(std::string_view text);
// Writes text at (column, row) of the current output window in the current attribute.
void WriteAt(std::string_view text, int column, int row);
void ConClrScr();   // the window to blanks in the attribute; cursor to (1, 1)
void ConClrEol();   // from the cursor to the window's right edge

std::uint16_t ConGetCursorShape();
void ConSetCursorShape(std::uint16_t shape);

bool ConKeyPressed();        // never waits; presents as ConPresentSoon does
std::uint8_t ConReadKey();   // presents, then waits for one key byte
// Presents, then waits until a key is waiting (true) or `wakeFd` is readable or
// `timeoutMs` pass (false); -1 for none of either. Takes no key.
bool ConWaitKeyOrWake(int wakeFd, int timeoutMs);
void ConSound(unsigned hz);
void ConNoSound();
void ConDelay(unsigned ms);  // presents, then waits

// Presents the memory once a frame (40 ms) has passed since the last picture, or since
// the work began (the end of the last wait, or the first output); long work without
// waits calls this (character output does) so that progress stays visible, while work
// shorter than a frame sends only the picture of its result at the next wait.
void ConPresentSoon();
void ConPresent();
// Whether ConPresentSoon would present now (the clock asked as it asks it), for `steps`
// outputs at once: work whose progress is a figure writes the figure only when it is to
// be shown, and may ask once for several steps.
bool ConFrameDue(int steps = 1);
// The outputs after which ConPresentSoon asks the clock: as many steps ask it at once.
constexpr int ClockEveryOutputs = 8;

// Before a file or printer step that may block (a read, write, commit or opening that
// goes to the disk, the network or a device): a changed memory is presented once a frame
// has passed since the last picture (a wait for a key counts: the work it sets off
// shows at its first such step), or since the last such step of the same work began
// (the storage is slow: what was done since shows before the next step waits). On fast
// storage, work shorter than a frame still sends only its result at the next wait.
void ConBeforeSlowStep();
// The end of a progress count (the records loaded, copied): its last figure is
// presented when the count has been showing, by the same rule.
void ConEndOfCount();

// The key that ends the program from the screen now waiting for one, for a window too
// small to show it: while it is set, F10 (and Esc 0) typed behind the size notice reach
// the program as this key, and the notice says that F10 leaves. Only the screens that a
// key ends outright set it (the EDIT screen's F10, N to a question at the start); behind
// any other (a form, a report, a menu) no key acts while the screen cannot be seen.
enum class LeaveKey : std::uint8_t { None, F10, No };
LeaveKey ConLeaveKey();

// Sets the leave key for as long as it lives (around one key read), then puts back the
// one before.
class ConLeaveKeyScope {
public:
    explicit ConLeaveKeyScope(LeaveKey key);
    ~ConLeaveKeyScope();
    ConLeaveKeyScope(const ConLeaveKeyScope&) = delete;
    ConLeaveKeyScope& operator=(const ConLeaveKeyScope&) = delete;

private:
    LeaveKey saved_;
};

// Back to the state at program start (blank black memory, whole-screen window,
// attribute 0x07, cursor home, underline shape). For tests.
void ResetConsoleForTest();
