// The help page "Help... Display Search Options".

#include "help/help_pages.h"
#include "help/page_parts.h"
#include "screen/text.h"

#include <string>

// Draws the help page for the search menu and returns once a key has been pressed. The
// explanations and the key legend are written separately and meet on rows 6 to 10, so a change to
// one list needs the same rows in the other.
void ShowSearchHelp() {
    OpenHelpWindow();
    WriteHelpTitle("Help... Display Search Options");
    // HelpText holds a view, not a copy, so this string has to stay alive until WriteHelpTexts has
    // returned.
    const std::string intro =
        Justify("Use this screen to select one of three search options.", 78, JustifyMode::Centre);
    WriteHelpTexts({
        {4, 2, HelpBodyAttr, intro},
        {6, 15, HelpBodyAttr, "Search for a single Partnumber"},
        {7, 15, HelpBodyAttr, "Search for a text string within the Description field"},
        {8, 15, HelpBodyAttr, "Search for a text string within the Comment field"},
        {9, 15, HelpBodyAttr, "Display this HELP screen"},
        {10, 15, HelpBodyAttr, "Return to the previous screen"},
        {12, 4, HelpBodyAttr, "Searching by Partnumber (F2) requires an exact match.  Text string"},
        {13, 4, HelpBodyAttr, "searches will match the character(s) you enter anywhere within the"},
        {14, 4, HelpBodyAttr, "selected field and then display a SUB-LIST of all matching partnumbers"},
        {15, 4, HelpBodyAttr, "in sorted partnumber order. Placing the highlight line on the part"},
        {16, 4, HelpBodyAttr, "number of interest and pressing RETURN, the selected part will become"},
        {17, 4, HelpBodyAttr, "the highlighted part within the EDIT screen and may then be EDITed."},
        {19, 4, HelpBodyAttr, "Example : \"a\" will match ALL fields that contain the letter \"A\""},
        {20, 4, HelpBodyAttr, "        : \"sPrinG\" will match ALL fields that contain the string \"SPRING\""},
        {21, 4, HelpBodyAttr, "Note : Leading and Trailing spaces are ignored."},
    });
    // "F10" fills columns 9 to 11 and the dash stands at 13, clear of the explanations that start
    // at column 15.
    WriteHelpLegend(9, 13, {{6, "F2"}, {7, "F3"}, {8, "F4"}, {9, "F9"}, {10, "F10"}});
    // This page did not hide the cursor through HideHelpCursor, so it does not ask for the normal
    // shape back.
    CloseHelpPage(false);
}
