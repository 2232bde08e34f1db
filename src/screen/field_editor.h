#pragma once
// The one-line field editor and the yes/no prompt.

#include "screen/keys.h"

#include <string>
#include <string_view>

// Edits text (blank-padded to width, 1..40 cells) at the cursor in the current
// attribute. Returns the key that ended editing: Enter, F1-F10, Up, PgUp, Down, PgDn;
// with `followChanges` also DatabaseChanged (screen/keys.h) when another run changed the
// database meanwhile. The text comes back blank-padded to width whatever the key.
KeyCode EditField(std::string& text, int width, bool cursorAtEnd, bool followChanges = false);

// Writes " [Y/N] " and the default letter at the cursor and reads one key: true when the
// default stands, false when the other letter (either case) was pressed.
bool AskYesNo(char defaultAnswer);
