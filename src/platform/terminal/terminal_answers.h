#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// Asking the terminal what it is and what it draws, where the environment cannot tell
// (see ColourInDoubt in platform/terminal/colour_choice.h): the queries sent, and what
// the answers say.
//
// One batch: the terminal's identity (secondary device attributes, CSI > c); whether it
// takes direct colour (a 24-bit colour set and read back with a status request,
// DCS $ q m ST, then the colour reset); the RGB of the palette entries the PC's colours
// are drawn with in 16 colours (OSC 4 ; n ; ? ST, n = 0..15); and last the primary
// device attributes (CSI c), which every terminal answers, so that nothing is waited
// for past that answer.

#include <cstdint>
#include <string>
#include <string_view>

// What the terminal has answered so far.
struct TerminalAnswers {
    bool primary = false;            // the primary attributes came: the batch is answered
    int identity = -1;               // the first number of the secondary attributes
                                     // (41 xterm, 83 screen, 84 tmux, 65 VTE); -1: none
    int directColour = -1;           // 1: the 24-bit colour was taken; 0: it was not;
                                     // -1: no answer to the status request
    std::uint16_t paletteKnown = 0;  // bit n: palette entry n was reported
    std::uint32_t palette[16] = {};  // the reported entries as 0xRRGGBB
};

// Identities of the multiplexers, which answer the attributes themselves and pass on
// neither the status request nor the palette query.
constexpr int IdentityXterm = 41;
constexpr int IdentityScreen = 83;

// The bytes of the query batch.
std::string TerminalQueryBytes();

// Takes one answer (as the key decoder keeps it: CSI ? ... c, CSI > ... c, DCS ... ST,
// OSC ... ST or BEL) into `answers`. Anything else is ignored.
void TakeTerminalAnswer(TerminalAnswers& answers, std::string_view reply);

// True when every palette entry 0..15 was reported and each is within 16 of the PC's
// colour it stands for in every channel (ANSI colour n draws PC colour n with red and
// blue swapped: entry 3 is the PC's brown, 170,85,0).
bool PaletteIsThePcs(const TerminalAnswers& answers);
