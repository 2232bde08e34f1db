#include "platform/terminal/colour_choice.h"

#include <cstdlib>
#include <cstring>

#include <strings.h>

namespace {

bool Is(const char* value, const char* wanted) {
    return value != nullptr && strcasecmp(value, wanted) == 0;
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool TypeIs(const ColourSettings& settings, const char* family) {
    return settings.term != nullptr && std::strncmp(settings.term, family, std::strlen(family)) == 0;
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
    if (Set(settings.noColor) || caps.colours < 8) return Colours(style, true, false, false);
    if (settings.linuxConsole) return Colours(style, false, false, false);
    const TerminalAnswers* answers = settings.answers;
    const bool screen = TypeIs(settings, "screen") || (answers != nullptr && answers->identity == IdentityScreen);
    // A stock xterm runs as TERM=xterm, whose entry says 8 colours, and says which xterm it
    // is: from patch 331 it draws direct colour. COLORTERM is inherited by whatever runs
    // inside (screen passes no direct colour on), so it counts only with 256 colours, and
    // not inside screen.
    bool direct = caps.colours >= 256 && caps.directColour;
    if (!screen) {
        direct = direct || XtermPatch(settings.xtermVersion) >= 331 ||
                 (caps.colours >= 256 && (Is(settings.colorTerm, "truecolor") || Is(settings.colorTerm, "24bit"))) ||
                 (answers != nullptr && answers->directColour == 1);
    }
    if (direct) return Colours(style, false, false, true);
    // A palette that is the PC's draws the 16 ANSI colours as the PC did, in the fewest
    // bytes, and keeps the bytes of the screens as they have always been.
    if (answers != nullptr && PaletteIsThePcs(*answers)) return Colours(style, false, false, false);
    const bool has256 = caps.colours >= 256 || (answers != nullptr && answers->identity == IdentityXterm);
    Colours(style, false, has256, false);
}

bool ColourInDoubt(const TermCaps& caps, const ColourSettings& settings) {
    if (Set(settings.brantokColors) || Set(settings.noColor) || caps.colours < 8 || settings.linuxConsole) return false;
    if (TypeIs(settings, "xterm")) return !Set(settings.xtermVersion);   // it says which xterm it is
    if (TypeIs(settings, "screen") && Set(settings.colorTerm)) return true;
    return caps.colours <= 16;
}
