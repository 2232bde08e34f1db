#pragma once
// The command bar on row 1: key names in white on brown, what they do in yellow on brown.

#include <initializer_list>

struct KeyBarEntry {
    int keyColumn;
    const char* key;
    int labelColumn;
    const char* label;
};

// The F9 "Help" and F10 "Return" pair at the right end of the pop-ups' bars.
inline constexpr KeyBarEntry HelpEntry{61, "F9", 64, "Help"};
inline constexpr KeyBarEntry ReturnEntry{70, "F10", 74, "Return"};

// Writes the entries on row 1 of the screen; with clearRow the row is first cleared in
// yellow on brown. The console's output window, attribute and cursor are kept.
void DrawKeyBar(std::initializer_list<KeyBarEntry> entries, bool clearRow);
