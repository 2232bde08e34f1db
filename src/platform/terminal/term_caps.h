#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// What a terminal type can do, read from the terminal database (terminfo) through the
// system's terminfo library. Only the facts are taken: the program writes its own
// sequences, and the screen's size always comes from the terminal window itself,
// never from an entry's lines and columns.

#include <string>

struct TermCaps {
    bool known = false;           // an entry was found, or the name is of a known family
    bool cursorAddress = false;   // the cursor can be placed anywhere (cup)
    int colours = 0;              // how many colours (colors); 0 for none
    bool directColour = false;    // 24-bit colour (the RGB or Tc flag)
    bool reverse = false;         // reverse video (rev)
    bool bold = false;            // bold (bold)
    bool underline = false;       // underline (smul)
};

// The capabilities of terminal type `term`. A name with no entry in the database gets
// those of its family where the family is known (xterm, screen, tmux, rxvt, PuTTY and
// the like, which all place the cursor and show reverse video); otherwise nothing is
// known and the terminal cannot be used.
TermCaps ReadTermCaps(const std::string& term);

// The capabilities given to a terminal type of a known family that has no entry.
TermCaps FamilyCaps(const std::string& term);

// Why a terminal cannot be used, as the one line the program prints; "" when it can.
std::string TermRefusal(const char* termVariable, const TermCaps& caps);
