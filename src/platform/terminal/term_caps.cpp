#include "platform/terminal/term_caps.h"

#include "platform/console/cp437.h"

#include <cstring>

#include <curses.h>
#include <term.h>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Terminal families whose members all place the cursor and show reverse video, for a
// type name the database on this machine does not hold (a terminal newer than it, or a
// session from another machine).
constexpr const char* Families[] = {
    "xterm", "screen", "tmux", "rxvt", "putty", "vte", "gnome", "konsole", "kitty",
    "alacritty", "foot", "wezterm", "st-", "iterm", "contour", "ghostty", "linux",
};

}  // namespace

TermCaps FamilyCaps(const std::string& term) {
    TermCaps caps;
    for (const char* family : Families) {
        if (StartsWith(term, family) || term == "st") {
            caps.known = caps.cursorAddress = caps.reverse = caps.bold = caps.underline = true;
            break;
        }
    }
    if (!caps.known) return caps;
    caps.colours = 8;
    if (term.find("256") != std::string::npos) caps.colours = 256;
    if (term.find("direct") != std::string::npos) {
        caps.colours = 256;
        caps.directColour = true;
    }
    if (term.find("mono") != std::string::npos) caps.colours = 0;
    return caps;
}

TermCaps ReadTermCaps(const std::string& term) {
    TermCaps caps;
    if (term.empty()) return caps;
    int status = 0;
    // Output descriptor -1: nothing is asked of a terminal, only the entry is read.
    if (setupterm(term.c_str(), -1, &status) != OK || cur_term == nullptr) return FamilyCaps(term);
    caps.known = true;
    // The standard capabilities where the entry holds them (the terminfo macros); only the
    // extended ones are looked up by name.
    const auto has = [](const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0'; };
    caps.cursorAddress = has(cursor_address);
    const int colours = max_colors;
    caps.colours = colours > 0 ? colours : 0;
    caps.directColour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
    caps.reverse = has(enter_reverse_mode);
    caps.bold = has(enter_bold_mode);
    caps.underline = has(enter_underline_mode);
    del_curterm(cur_term);
    cur_term = nullptr;
    return caps;
}

std::string TermRefusal(const char* termVariable, const TermCaps& caps) {
    if (termVariable == nullptr || *termVariable == '\0')
        return "brantok: TERM is not set: set it to the terminal's type (for example TERM=xterm-256color)";
    // The name as it can be shown on the terminal: no byte of it may act there.
    const std::string name = PrintableText(termVariable);
    if (!caps.known)
        return "brantok: unknown terminal type '" + name + "' (no terminfo entry): set TERM to the terminal's type";
    if (!caps.cursorAddress)
        return "brantok: the terminal '" + name + "' cannot place the cursor; a full-screen terminal is needed";
    return "";
}
