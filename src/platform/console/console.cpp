#include "platform/console/console.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>

std::uint16_t ScreenBuffer[ScreenCells];
ConsoleState Console;

namespace {

// Pictures follow the pace of a terminal: one when the program is about to wait, and
// during work without waits one a frame after the work began or the last picture was
// sent, so that a short piece of work sends only its result and a long one shows its
// progress. `frameStartMs` is that moment; unset until the first output.
constexpr std::uint64_t FrameMs = 40;
std::uint64_t frameStartMs = 0;
bool frameStarted = false;
int outputsSinceClock = 0;
LeaveKey leaveKey = LeaveKey::None;

// What the last picture showed and when it was sent, and when the last step that may
// block began (see ConBeforeSlowStep).
std::uint16_t presentedCells[ScreenCells];
ConsoleState presentedConsole{};
bool presented = false;
std::uint64_t presentedMs = 0;
std::uint64_t slowStepMs = 0;
bool slowStepSeen = false;

bool ChangedSincePicture() {
    return !presented || std::memcmp(presentedCells, ScreenBuffer, sizeof presentedCells) != 0 ||
           presentedConsole.curX != Console.curX || presentedConsole.curY != Console.curY ||
           presentedConsole.cursorShape != Console.cursorShape;
}

// True when a changed memory is due on the terminal before something that may wait.
bool PictureDue(std::uint64_t now) {
    const std::uint64_t since = presented ? presentedMs : frameStartMs;
    const bool frameGone = now - since >= FrameMs || (slowStepSeen && now - slowStepMs >= FrameMs);
    return frameGone && ChangedSincePicture();
}

void StartFrame() {
    if (!Platform.NowMs) return;
    frameStartMs = Platform.NowMs();
    frameStarted = true;
    outputsSinceClock = 0;
}

std::uint16_t& Cell(int x, int y) { return ScreenBuffer[(y - 1) * ScreenCols + (x - 1)]; }

std::uint16_t Blank() { return static_cast<std::uint16_t>(Console.attr << 8 | ' '); }

void ScrollWindowUp() {
    for (int y = Console.winY1; y < Console.winY2; ++y)
        for (int x = Console.winX1; x <= Console.winX2; ++x) Cell(x, y) = Cell(x, y + 1);
    for (int x = Console.winX1; x <= Console.winX2; ++x) Cell(x, Console.winY2) = Blank();
}

void LineFeed() {
    if (Console.curY < Console.winY2)
        ++Console.curY;
    else
        ScrollWindowUp();
}

}  // namespace

int ConStartupMode() { return 3; }

void ConTextMode() {
    ConWindow(1, 1, ScreenCols, ScreenRows);
    ConClrScr();
}

void ConWindow(int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 1, ScreenCols);
    x2 = std::clamp(x2, x1, ScreenCols);
    y1 = std::clamp(y1, 1, ScreenRows);
    y2 = std::clamp(y2, y1, ScreenRows);
    Console.winX1 = static_cast<std::uint8_t>(x1);
    Console.winY1 = static_cast<std::uint8_t>(y1);
    Console.winX2 = static_cast<std::uint8_t>(x2);
    Console.winY2 = static_cast<std::uint8_t>(y2);
    Console.curX = Console.winX1;
    Console.curY = Console.winY1;
}

void ConGotoXY(int x, int y) {
    const int ax = Console.winX1 + x - 1;
    const int ay = Console.winY1 + y - 1;
    if (x < 1 || y < 1 || ax > Console.winX2 || ay > Console.winY2) return;
    Console.curX = static_cast<std::uint8_t>(ax);
    Console.curY = static_cast<std::uint8_t>(ay);
}

int ConWhereX() { return Console.curX - Console.winX1 + 1; }
int ConWhereY() { return Console.curY - Console.winY1 + 1; }

ConsoleOutput ConSaveOutput() {
    return {Console.attr, Console.winX1, Console.winY1, Console.winX2, Console.winY2,
            ConWhereX(), ConWhereY()};
}

void ConRestoreOutput(const ConsoleOutput& saved) {
    ConWindow(saved.winX1, saved.winY1, saved.winX2, saved.winY2);
    ConSetAttr(saved.attr);
    ConGotoXY(saved.curX, saved.curY);
}

void ConSetAttr(std::uint8_t attr) { Console.attr = attr; }

void ConTextColor(std::uint8_t colour) {
    Console.attr = static_cast<std::uint8_t>((Console.attr & 0x70) | (colour & 0x8F));
}

void ConTextBackground(std::uint8_t colour) {
    Console.attr = static_cast<std::uint8_t>((Console.attr & 0x8F) | ((colour & 7) << 4));
}

namespace {

void PutCell(std::uint8_t c) {
    Cell(Console.curX, Console.curY) = static_cast<std::uint16_t>(Console.attr << 8 | c);
    if (Console.curX < Console.winX2) {
        ++Console.curX;
    } else {
        Console.curX = Console.winX1;
        LineFeed();
    }
}

}  // namespace

void ConWriteChar(std::uint8_t c) {
    switch (c) {
        case 7:
            if (Platform.Bell) Platform.Bell();
            return;
        case 8:
            if (Console.curX > Console.winX1) --Console.curX;
            return;
        case 13:
            Console.curX = Console.winX1;
            return;
        case 10:
            LineFeed();
            return;
        default:
            PutCell(c);
            return;
    }
}

namespace {

// A text that ends before the window's right edge and holds no character that moves the
// cursor or sounds: its cells side by side, as ConWriteChar would put them one by one.
bool PlainOnRow(std::string_view text) {
    if (text.size() >= static_cast<std::size_t>(Console.winX2 - Console.curX + 1)) return false;
    for (const char c : text)
        if (c == 7 || c == 8 || c == 10 || c == 13) return false;
    return true;
}

}  // namespace

void ConWrite(std::string_view text) {
    if (PlainOnRow(text)) {
        std::uint16_t* cell = &Cell(Console.curX, Console.curY);
        const auto attr = static_cast<std::uint16_t>(Console.attr << 8);
        for (const char c : text) *cell++ = static_cast<std::uint16_t>(attr | static_cast<std::uint8_t>(c));
        Console.curX = static_cast<std::uint8_t>(Console.curX + text.size());
    } else {
        for (char c : text) ConWriteChar(static_cast<std::uint8_t>(c));
    }
    ConPresentSoon();
}

void ConWriteCells(std::string_view text) {
    for (char c : text) PutCell(static_cast<std::uint8_t>(c));
    ConPresentSoon();
}

void ConClrScr() {
    for (int y = Console.winY1; y <= Console.winY2; ++y)
        for (int x = Console.winX1; x <= Console.winX2; ++x) Cell(x, y) = Blank();
    Console.curX = Console.winX1;
    Console.curY = Console.winY1;
}

void ConClrEol() {
    for (int x = Console.curX; x <= Console.winX2; ++x) Cell(x, Console.curY) = Blank();
}

std::uint16_t ConGetCursorShape() { return Console.cursorShape; }
void ConSetCursorShape(std::uint16_t shape) { Console.cursorShape = shape; }

void ConPresent() {
    if (Platform.Present) Platform.Present();
    StartFrame();
    // A picture of what the terminal shows already sends nothing: the last picture is
    // the last that changed it.
    if (!ChangedSincePicture()) return;
    std::memcpy(presentedCells, ScreenBuffer, sizeof presentedCells);
    presentedConsole = Console;
    presented = true;
    presentedMs = frameStartMs;
}

void ConBeforeSlowStep() {
    // Before the first output there is nothing to show.
    if (!Platform.NowMs || !frameStarted) return;
    const std::uint64_t now = Platform.NowMs();
    if (PictureDue(now)) ConPresent();
    slowStepMs = now;
    slowStepSeen = true;
}

void ConEndOfCount() {
    if (!Platform.NowMs || !frameStarted) return;
    if (PictureDue(Platform.NowMs())) ConPresent();
}

bool ConFrameDue(int steps) {
    if (!Platform.NowMs) return false;
    if (!frameStarted) {
        StartFrame();
        return false;
    }
    // Output comes far more often than frames: the clock is asked at every eighth.
    outputsSinceClock += steps;
    if (outputsSinceClock < ClockEveryOutputs) return false;
    outputsSinceClock = 0;
    return Platform.NowMs() - frameStartMs >= FrameMs;
}

void ConPresentSoon() {
    if (ConFrameDue()) ConPresent();
}

// Asking whether a key is waiting does not wait: the work around it goes on at the
// pace of the frames.
bool ConKeyPressed() {
    if (Platform.KeyPressed && Platform.KeyPressed()) return true;
    ConPresentSoon();
    return Platform.KeyPressed && Platform.KeyPressed();
}

std::uint8_t ConReadKey() {
    ConPresent();
    const std::uint8_t key = Platform.ReadKeyByte ? Platform.ReadKeyByte() : 13;
    // The work the key sets off begins now.
    StartFrame();
    slowStepSeen = false;
    return key;
}

bool ConWaitKeyOrWake(int wakeFd, int timeoutMs) {
    ConPresent();
    const bool key = Platform.WaitKeyOrWake == nullptr || Platform.WaitKeyOrWake(wakeFd, timeoutMs);
    if (!key) StartFrame();
    return key;
}

LeaveKey ConLeaveKey() { return leaveKey; }

ConLeaveKeyScope::ConLeaveKeyScope(LeaveKey key) : saved_(leaveKey) { leaveKey = key; }

ConLeaveKeyScope::~ConLeaveKeyScope() { leaveKey = saved_; }

void ConSound(unsigned hz) {
    if (Platform.SoundOn) Platform.SoundOn(hz);
}

void ConNoSound() {
    if (Platform.SoundOff) Platform.SoundOff();
}

void ConDelay(unsigned ms) {
    ConPresent();
    if (Platform.Delay) Platform.Delay(ms);
    StartFrame();
    slowStepSeen = false;
}

void ResetConsoleForTest() {
    std::fill(std::begin(ScreenBuffer), std::end(ScreenBuffer), std::uint16_t{0x0720});
    Console = ConsoleState{0x07, 1, 1, ScreenCols, ScreenRows, 1, 1, 0x0607};
    frameStartMs = 0;
    frameStarted = false;
    outputsSinceClock = 0;
    presented = false;
    presentedMs = 0;
    slowStepSeen = false;
    slowStepMs = 0;
    leaveKey = LeaveKey::None;
}

namespace {
// The memory as a PC has it at power-on: blank light grey on black.
struct ConsoleInit {
    ConsoleInit() { ResetConsoleForTest(); }
} consoleInit;
}  // namespace

void WriteAt(std::string_view text, int column, int row) {
    ConGotoXY(column, row);
    ConWrite(text);
}
