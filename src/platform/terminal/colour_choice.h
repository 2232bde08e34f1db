#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// How the PC's colours go to a terminal: the choice between exact RGB, the nearest of
// 256 colours, the 16 ANSI colours and attributes only, from what the terminal can do
// and what the user has set.

#include "platform/terminal/cell_style.h"
#include "platform/terminal/term_caps.h"
#include "platform/terminal/terminal_answers.h"

// The settings that bear on colour, from the environment (null: not set).
struct ColourSettings {
    const char* brantokColors = nullptr;   // BRANTOK_COLORS: ansi, 256 or rgb
    const char* noColor = nullptr;         // NO_COLOR: anything non-empty, no colour
    const char* colorTerm = nullptr;       // COLORTERM: truecolor or 24bit, direct colour
    const char* xtermVersion = nullptr;    // XTERM_VERSION: "XTerm(331)" or later, direct
    const char* term = nullptr;            // TERM
    bool linuxConsole = false;             // the Linux virtual console
    const TerminalAnswers* answers = nullptr;   // what the terminal answered, if asked
};

// Fills the colour fields of `style`:
// - BRANTOK_COLORS, when it is ansi, 256 or rgb, is followed (ansi: the 16 colours of
//   the terminal's theme);
// - else NO_COLOR set, or a terminal without colours, gives attributes only (reverse
//   video where the terminal has it, else bold, else underline);
// - the Linux console and terminals of 8 or 16 colours get the 16 ANSI colours;
// - direct colour (the entry's RGB or Tc flag, or on a terminal of 256 colours or more
//   COLORTERM=truecolor / 24bit, or an xterm of patch 331 or later that says so in
//   XTERM_VERSION, or a terminal that took a 24-bit colour when asked) gets exact RGB;
//   inside screen (its type, or its answer) only the entry counts: screen drops direct
//   colour whatever the terminal outside takes, and passes the questions on to it;
// - a terminal that reports a palette close to the PC's gets the 16 ANSI colours, which
//   it then draws as the PC did;
// - other terminals of 256 colours or more (by their entry, or an xterm by its answer)
//   get the nearest of the fixed colours 16..255, never 0..15, the theme's;
// - the rest the 16 ANSI colours, the best there is where nothing more is known.
void ChooseColours(const TermCaps& caps, const ColourSettings& settings, PaintStyle& style);

// True where the environment leaves the choice in doubt and the terminal is to be asked
// (see platform/terminal/terminal_answers.h): an xterm type without XTERM_VERSION (which
// SSH does not pass on), COLORTERM seen through screen, a type of 8 or 16 colours other
// than the Linux console. Never with BRANTOK_COLORS set, NO_COLOR set, or no colours.
bool ColourInDoubt(const TermCaps& caps, const ColourSettings& settings);

// The patch number of an XTERM_VERSION value ("XTerm(379)" gives 379), 0 when none.
int XtermPatch(const char* xtermVersion);
