#pragma once
// The window stack behind every pop-up screen, frames, shadows, dividers, highlight
// bars, the command-bar blanking and the cursor shapes.
//
// Window rectangles, frames, shadows, bars and cells take absolute 1-based screen
// positions whatever the current output window is.

#include <cstdint>

// The PC's sixteen text colours.
enum Colour : std::uint8_t {
    Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
    DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

// The attribute byte of a cell: foreground in bits 0-3, background in bits 4-6, blink
// in bit 7.
constexpr std::uint8_t TextAttr(Colour foreground, Colour background, bool blink = false) {
    return static_cast<std::uint8_t>(foreground | (background & 7) << 4 | (blink ? 0x80 : 0));
}

constexpr int MaxWindows = 7;

// One slot of the stack: the whole screen and the console's output state beneath a
// pop-up window.
struct SavedScreen {
    std::uint16_t cells[80 * 25];
    std::uint16_t attribute;     // low byte
    std::uint16_t topLeft;       // zero-based column in the low byte, row in the high byte
    std::uint16_t bottomRight;
    std::uint8_t cursorX;        // relative to the saved window
    std::uint8_t cursorY;
};

// Slot 1 (index 0) holds the user's screen found at start-up; slots 2 to 7 the screens
// beneath open pop-ups. WindowDepth is the number of the topmost slot in use.
extern SavedScreen WindowStack[MaxWindows];
extern std::int16_t WindowDepth;
extern bool ColourDisplay;
extern std::uint16_t HighlightSave[80];

extern std::uint16_t CursorHidden;
extern std::uint16_t CursorNormal;
extern std::uint16_t CursorInsert;
extern std::uint16_t StartupCursor;

void InitScreen();
void OpenWindow(int x1, int y1, int x2, int y2, int background);
void CloseWindow();
void DrawFrame(int x1, int y1, int x2, int y2);
void DrawShadow(int x1, int y1, int x2, int y2);
void DrawDivider(int x, int y1, int y2);
void HighlightBar(int x1, int row, int x2, int background, int foreground);
void UnhighlightBar(int x1, int row, int x2);
void ClearCommandBars();

std::uint16_t ReadCell(int column, int row);
void WriteCell(int column, int row, std::uint16_t cell);
void GetCursorPos(std::uint8_t& column, std::uint8_t& row);
std::uint16_t GetCursorShape();
void SetCursorShape(std::uint16_t shape);
std::uint16_t SwapCursorShape(std::uint16_t shape);

// Puts slot 1 back on the screen with its attribute, window and cursor (the exit).
void RestoreStartupScreen();

void ResetScreenForTest();
