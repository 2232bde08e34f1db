#pragma once
// What the help pages share: a page is drawn inside the area OpenHelpWindow sets up
// (columns 2 to 79, rows 2 to 23 of the screen; column c of the area is screen column
// c + 1, row r is screen row r + 1), written as a list of texts at fixed places.

#include "screen/windows.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

constexpr std::uint8_t HelpBodyAttr = TextAttr(Black, LightGrey);
constexpr std::uint8_t HelpKeyAttr = TextAttr(White, LightGrey);  // titles, key names, dashes
constexpr std::uint8_t HelpBottomAttr = TextAttr(Yellow, LightGrey, true);
constexpr std::uint8_t HelpBannerAttr = TextAttr(Yellow, Green);
constexpr std::uint8_t HelpGroupAttr = TextAttr(Blue, LightGrey);
constexpr std::uint8_t HelpKeysAttr = TextAttr(Red, LightGrey);

struct HelpText {
    int row;
    int column;
    std::uint8_t attr;
    std::string_view text;
};

// Writes each text with WriteAt at its place in its attribute, in the order given.
void WriteHelpTexts(std::initializer_list<HelpText> texts);

// The title on row 2, centred in 78 columns from column 1, white on light grey.
void WriteHelpTitle(std::string_view title);

struct HelpKey {
    int row;
    std::string_view name;
};

// A key legend: each key name at keyColumn of its row and a dash at dashColumn of the
// same row, white on light grey. Names come first, then the dashes.
void WriteHelpLegend(int keyColumn, int dashColumn, std::initializer_list<HelpKey> keys);

// A live counter over the zeros of "0000": value in decimal, black on light grey, its
// last digit at lastColumn. Nothing is written for a value below 1, so the zeros stay.
void WriteHelpCounter(int value, int lastColumn, int row);

// The live counters of the two list pages over the zeros of "0000:0000" (count ending
// at countColumn, the position five columns on) and of the two "0000" on the right;
// left alone for 0.
void WriteListCounters(int count, int position, int countColumn);

// Pages that take no typing hide the cursor while shown ...
void HideHelpCursor();
// ... and every page ends the same way: one key (any, extended ones included) is read
// and dropped, the window closed. With restoreNormal the cursor is then CursorNormal.
void CloseHelpPage(bool restoreNormal);
