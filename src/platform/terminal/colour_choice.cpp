#include "platform/terminal/colour_choice.h"

#include <cstdlib>
#include <cstring>

#include <strings.h>

namespace {

bool Is(const char* value, const char* wanted) {
    return value != nullptr && strcasecmp(value, wanted) == 0;
}

void Colours(PaintStyle& style, bool noColour, bool palette256, bool trueColour) {
    style.noColour = noColour;
    style.palette256 = palette256;
    style.trueColour = trueColour;
}

}  // namespace

int XtermPatch(const char* value) {
    if (value == nullptr) return 0;
    const char* open = std::strchr(value, '(');
    if (open == nullptr) return 0;
    return std::atoi(open + 1);
}

void ChooseColours(const TermCaps& caps, const ColourSettings& settings, PaintStyle& style) {
    style.highlight = caps.reverse ? 7 : caps.bold ? 1 : caps.underline ? 4 : 0;
    style.bold = caps.bold;
    if (Is(settings.brantokColors, "ansi")) return Colours(style, false, false, false);
    if (Is(settings.brantokColors, "256")) return Colours(style, false, true, false);
    if (Is(settings.brantokColors, "rgb")) return Colours(style, false, false, true);
    const bool noColorSet = settings.noColor != nullptr && *settings.noColor != '\0';
    if (noColorSet || caps.colours < 8) return Colours(style, true, false, false);
    if (settings.linuxConsole) return Colours(style, false, false, false);
    // A stock xterm runs as TERM=xterm, whose entry says 8 colours, and says which xterm it
    // is: from patch 331 it draws direct colour. COLORTERM is inherited by whatever runs
    // inside (screen passes no direct colour on), so it counts only with 256 colours.
    if (XtermPatch(settings.xtermVersion) >= 331) return Colours(style, false, false, true);
    if (caps.colours < 256) return Colours(style, false, false, false);
    const bool direct = caps.directColour || Is(settings.colorTerm, "truecolor") || Is(settings.colorTerm, "24bit");
    Colours(style, false, !direct, direct);
}
