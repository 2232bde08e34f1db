#pragma once
// The one-line field editor, the yes/no prompt and positioned output.

#include "screen/keys.h"

#include <string>
#include <string_view>

// Edits text (blank-padded to width, 1..40 cells) at the cursor in the current
// attribute. Returns the key that ended editing: Enter, F1-F10, Up, PgUp, Down, PgDn.
// The text comes back blank-padded to width whatever the key.
KeyCode EditField(std::string& text, int width, bool cursorAtEnd);

// Writes " [Y/N] " and the default letter at the cursor and reads one key: true when the
// default stands, false when the other letter (either case) was pressed.
bool AskYesNo(char defaultAnswer);

// Writes text at (column, row) of the current output window in the current attribute.
void WriteAt(std::string_view text, int column, int row);
