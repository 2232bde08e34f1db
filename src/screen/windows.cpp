/*
 * Keeps a stack of whole-screen snapshots so that pop-up windows can cover one another and be
 * removed in reverse order, and draws the frames, shadows and bars that go with them. InitScreen
 * has to run first: it stores the user's screen in the bottom slot, which RestoreStartupScreen
 * brings back at exit. OpenWindow saves what lies beneath before it clears its rectangle, and
 * CloseWindow copies that back. Frames, shadows and highlight bars write clipped cells straight
 * into ScreenBuffer, so they do not depend on the current output window.
 */
#include "screen/windows.h"

#include "platform/console/console.h"
#include "screen/keys.h"
#include "platform/host/program_end.h"

#include <algorithm>
#include <cstring>

SavedScreen WindowStack[MaxWindows];
std::int16_t WindowDepth = 1;
bool ColourDisplay = true;
// Holds the cells under one bar only: a second HighlightBar before UnhighlightBar overwrites what
// the first one saved.
std::uint16_t HighlightSave[80];

std::uint16_t CursorHidden = 0x2000;
std::uint16_t CursorNormal = 0x0607;
std::uint16_t CursorInsert = 0x0307;
std::uint16_t StartupCursor = 0x0607;

namespace {

void SaveSlot(SavedScreen& slot) {
    std::memcpy(slot.cells, ScreenBuffer, sizeof slot.cells);
    slot.attribute = Console.attr;
    // The console's 1-based corners are packed zero-based, so a full 80 by 25 window gives 0x0000
    // here and 0x184F for bottomRight.
    slot.topLeft = static_cast<std::uint16_t>((Console.winY1 - 1) << 8 | (Console.winX1 - 1));
    slot.bottomRight = static_cast<std::uint16_t>((Console.winY2 - 1) << 8 | (Console.winX2 - 1));
    slot.cursorX = static_cast<std::uint8_t>(ConWhereX());
    slot.cursorY = static_cast<std::uint8_t>(ConWhereY());
}

void RestoreSlot(const SavedScreen& slot) {
    std::memcpy(ScreenBuffer, slot.cells, sizeof slot.cells);
    ConSetAttr(static_cast<std::uint8_t>(slot.attribute & 0xFF));
    ConWindow((slot.topLeft & 0xFF) + 1, (slot.topLeft >> 8) + 1, (slot.bottomRight & 0xFF) + 1,
              (slot.bottomRight >> 8) + 1);
    // Comes after ConWindow because the saved position is relative to that window.
    ConGotoXY(slot.cursorX, slot.cursorY);
}

bool OnScreen(int column, int row) {
    return column >= 1 && column <= ScreenCols && row >= 1 && row <= ScreenRows;
}

std::uint8_t WhiteOn(std::uint16_t cell) {
    // Keeps the three background bits, drops blink and sets foreground 15: attribute 0x1E becomes
    // 0x1F.
    return static_cast<std::uint8_t>(((cell >> 8) & 0x70) + 0x0F);
}

// Puts a frame character at an absolute position, white on the background of the cell
// at (fromX, fromY). Cells are written directly, so a frame that reaches the screen's
// bottom-right corner cannot scroll it.
void PutFrameChar(int x, int y, std::uint8_t c, int fromX, int fromY) {
    if (!OnScreen(x, y)) return;
    WriteCell(x, y, static_cast<std::uint16_t>(WhiteOn(ReadCell(fromX, fromY)) << 8 | c));
}

// The double line of a frame's top or bottom from x1 to x2 on row y, each cell white on
// its own background, as PutFrameChar puts them one by one.
void PutFrameLine(int x1, int x2, int y) {
    if (y < 1 || y > ScreenRows) return;
    // Clipped once here because the loop below writes to the buffer without a check for each cell.
    x1 = std::max(x1, 1);
    x2 = std::min(x2, ScreenCols);
    std::uint16_t* row = ScreenBuffer + (y - 1) * ScreenCols;
    for (int x = x1; x <= x2; ++x) row[x - 1] = static_cast<std::uint16_t>(WhiteOn(row[x - 1]) << 8 | 0xCD);
}

}  // namespace

std::uint16_t ReadCell(int column, int row) {
    if (!OnScreen(column, row)) return 0;
    return ScreenBuffer[(row - 1) * ScreenCols + (column - 1)];
}

void WriteCell(int column, int row, std::uint16_t cell) {
    if (!OnScreen(column, row)) return;
    ScreenBuffer[(row - 1) * ScreenCols + (column - 1)] = cell;
}

void GetCursorPos(std::uint8_t& column, std::uint8_t& row) {
    column = static_cast<std::uint8_t>(ConWhereX());
    row = static_cast<std::uint8_t>(ConWhereY());
}

std::uint16_t GetCursorShape() { return ConGetCursorShape(); }
void SetCursorShape(std::uint16_t shape) { ConSetCursorShape(shape); }

std::uint16_t SwapCursorShape(std::uint16_t shape) {
    const std::uint16_t previous = GetCursorShape();
    SetCursorShape(shape);
    return previous;
}

void InitScreen() {
    WindowDepth = 1;
    ColourDisplay = ConStartupMode() != 7;
    // Must come before the clear, or the user's screen would be lost.
    SaveSlot(WindowStack[0]);
    ConTextBackground(Black);
    ConTextColor(White);
    ConClrScr();
    CursorHidden = 0x2000;
    StartupCursor = GetCursorShape();
    if (ColourDisplay) {
        CursorNormal = 0x0607;
        CursorInsert = 0x0307;
    } else {
        CursorNormal = 0x0B0C;
        CursorInsert = 0x010C;
    }
}

void OpenWindow(int x1, int y1, int x2, int y2, int background) {
    // Depth starts at 1 for the start-up slot, so six pop-ups fit; a seventh makes it 8, which is
    // taken back so that WindowDepth still names a real slot while the program ends.
    ++WindowDepth;
    if (WindowDepth > MaxWindows) {
        --WindowDepth;
        ConWrite("\r\n");
        ConWrite("ERROR -- MAX WINDOWS have been exceeded !!!\a");
        ConWrite("\r\n");
        ConDelay(5000);
        EndProgram(0);
    }
    // Filled before ConWindow and ConClrScr change the output state and the cells that CloseWindow
    // has to bring back.
    SaveSlot(WindowStack[WindowDepth - 1]);
    ConWindow(x1, y1, x2, y2);
    ConTextBackground(static_cast<std::uint8_t>(background & 7));
    ConClrScr();
}

void CloseWindow() {
    // Closing with no pop-up open would put the user's start-up screen back over the
    // program; it is ignored instead.
    if (WindowDepth <= 1) return;
    RestoreSlot(WindowStack[WindowDepth - 1]);
    --WindowDepth;
}

// A slot does not hold the cursor's shape, so ExitHandler sets that itself; WindowDepth is left
// unchanged.
void RestoreStartupScreen() { RestoreSlot(WindowStack[0]); }

void DrawFrame(int x1, int y1, int x2, int y2) {
    PutFrameChar(x1, y1, 0xC9, x1, y1);
    PutFrameLine(x1 + 1, x2 - 1, y1);
    // The right corners take their background from the cell on their left, not from their own.
    PutFrameChar(x2, y1, 0xBB, x2 - 1, y1);
    for (int r = y1 + 1; r < y2; ++r) {
        // Both sides take the background of the left side's cell.
        PutFrameChar(x1, r, 0xBA, x1, r);
        PutFrameChar(x2, r, 0xBA, x1, r);
    }
    PutFrameChar(x1, y2, 0xC8, x1, y2);
    PutFrameLine(x1 + 1, x2 - 1, y2);
    PutFrameChar(x2, y2, 0xBC, x2 - 1, y2);
}

void DrawShadow(int x1, int y1, int x2, int y2) {
    const ConsoleOutput saved = ConSaveOutput();
    const std::uint16_t shape = SwapCursorShape(CursorHidden);
    auto darken = [](int x, int y) {
        if (OnScreen(x, y)) WriteCell(x, y, static_cast<std::uint16_t>(TextAttr(DarkGrey, Black) << 8 | (ReadCell(x, y) & 0xFF)));
    };
    // The shadow lies one row down and two columns right, keeping the characters beneath: for 10,5
    // to 20,8 it covers columns 12 to 22 of row 9 and columns 21 and 22 of rows 6 to 8.
    for (int x = x1 + 2; x <= x2 + 2; ++x) darken(x, y2 + 1);
    for (int r = y1 + 1; r <= y2; ++r) {
        darken(x2 + 1, r);
        darken(x2 + 2, r);
    }
    SetCursorShape(shape);
    ConRestoreOutput(saved);
}

void DrawDivider(int x, int y1, int y2) {
    PutFrameChar(x, y1, 0xD1, x, y1);
    for (int r = y1 + 1; r < y2; ++r) PutFrameChar(x, r, 0xB3, x, r);
    PutFrameChar(x, y2, 0xCF, x, y2);
}

void HighlightBar(int x1, int row, int x2, int background, int foreground) {
    const auto attr = static_cast<std::uint8_t>(background * 16 + foreground);
    // Stops at 80 cells, the size of HighlightSave; positions off the screen are saved as 0 and
    // never written.
    for (int i = 1; i <= x2 - x1 + 1 && i <= 80; ++i) {
        const std::uint16_t cell = ReadCell(x1 + i - 1, row);
        HighlightSave[i - 1] = cell;
        WriteCell(x1 + i - 1, row, static_cast<std::uint16_t>(attr << 8 | (cell & 0xFF)));
    }
}

// Needs the same x1, row and x2 as the HighlightBar before it, since the saved cells carry no
// position.
void UnhighlightBar(int x1, int row, int x2) {
    for (int i = 1; i <= x2 - x1 + 1 && i <= 80; ++i) WriteCell(x1 + i - 1, row, HighlightSave[i - 1]);
}

void ClearCommandBars() {
    const ConsoleOutput saved = ConSaveOutput();
    // With the whole screen as the window, ConGotoXY below reaches the real first and last rows
    // even while a pop-up is open.
    ConWindow(1, 1, ScreenCols, ScreenRows);
    ConTextBackground(Brown);
    for (int row : {1, ScreenRows}) {
        ConGotoXY(1, row);
        ConClrEol();
    }
    ConRestoreOutput(saved);
}

void ResetScreenForTest() {
    std::memset(WindowStack, 0, sizeof WindowStack);
    std::fill(std::begin(HighlightSave), std::end(HighlightSave), std::uint16_t{0});
    WindowDepth = 1;
    ColourDisplay = true;
    CursorHidden = 0x2000;
    CursorNormal = 0x0607;
    CursorInsert = 0x0307;
    StartupCursor = 0x0607;
}
