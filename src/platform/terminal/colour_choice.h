#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// How the PC's colours go to a terminal: the choice between exact RGB, the nearest of
// 256 colours, the 16 ANSI colours and attributes only, from what the terminal can do
// and what the user has set.

#include "platform/terminal/cell_style.h"
#include "platform/terminal/term_caps.h"

// The settings that bear on colour, from the environment (null: not set).
struct ColourSettings {
    const char* brantokColors = nullptr;   // BRANTOK_COLORS: ansi, 256 or rgb
    const char* noColor = nullptr;         // NO_COLOR: anything non-empty, no colour
    const char* colorTerm = nullptr;       // COLORTERM: truecolor or 24bit, direct colour
    const char* xtermVersion = nullptr;    // XTERM_VERSION: "XTerm(331)" or later, direct
    bool linuxConsole = false;             // the Linux virtual console
};

// Fills the colour fields of `style`:
// - BRANTOK_COLORS, when it is ansi, 256 or rgb, is followed (ansi: the 16 colours of
//   the terminal's theme);
// - else NO_COLOR set, or a terminal without colours, gives attributes only (reverse
//   video where the terminal has it, else bold, else underline);
// - the Linux console and terminals of 8 or 16 colours get the 16 ANSI colours;
// - direct colour (the entry's RGB or Tc flag, or on a terminal of 256 colours or more
//   COLORTERM=truecolor / 24bit or an xterm of patch 331 or later that says so in
//   XTERM_VERSION) gets exact RGB;
// - other terminals of 256 colours or more get the nearest of the fixed colours 16..255.
void ChooseColours(const TermCaps& caps, const ColourSettings& settings, PaintStyle& style);

// The patch number of an XTERM_VERSION value ("XTerm(379)" gives 379), 0 when none.
int XtermPatch(const char* xtermVersion);
