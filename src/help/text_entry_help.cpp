// The help page "Help... Enter a TEXT STRING".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Hides the cursor while the page is up, then sets CursorNormal on closing, so the cursor is
// visible again when control returns to the caller.
void ShowTextEntryHelp() {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... Enter a TEXT STRING");
    WriteHelpTexts({
        {6, 9, HelpBodyAttr, "Enter the desired text string to be used by the search routine."},
        {7, 9, HelpBodyAttr, "Use the LEFT or RIGHT ARROW keys to move the cursor for editing"},
        {8, 9, HelpBodyAttr, "withing the shaded area. BACKSPACE will delete the character to"},
        {9, 9, HelpBodyAttr, "the left of the cursor. All text is converted to upper case re-"},
        {10, 9, HelpBodyAttr, "gardless of how it is entered. Press ENTER after the text string"},
        {11, 9, HelpBodyAttr, "is complete."},
        {14, 15, HelpBodyAttr, "Display this HELP screen"},
        {15, 15, HelpBodyAttr, "Return to the previous screen, abandon text string entry"},
    });
    // Names go to column 9 and dashes to column 13 on rows 14 and 15, completing the two
    // descriptions that start at column 15.
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    CloseHelpPage(true);
}
