// The help page "Help... Find Partnumber".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Shows the fixed help page on locating a part by number, with the key legend written after the
// texts.
void ShowFindPartHelp() {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... Find Partnumber");
    WriteHelpTexts({
        {6, 6, HelpBodyAttr, "Enter the Partnumber that you want to locate.  If the Partnumber"},
        {7, 6, HelpBodyAttr, "is found it will be highlighted, and you may then EDIT it's data."},
        {9, 15, HelpBodyAttr, "Display this HELP screen"},
        {10, 15, HelpBodyAttr, "Return to the previous screen"},
    });
    // Rows 9 and 10 place each key beside its explanation in the texts above.
    WriteHelpLegend(9, 13, {{9, "F9"}, {10, "F10"}});
    CloseHelpPage(true);
}
