// The help page "Help... Totals Summary".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Draws only fixed texts and leaves the cursor shape alone, so CloseHelpPage is given false.
void ShowTotalsHelp() {
    OpenHelpWindow();
    WriteHelpTitle("Help... Totals Summary");
    WriteHelpTexts({
        {8, 9, HelpBodyAttr, "This screen is the summary of the entire database information"},
        {10, 17, HelpBodyAttr, "Return to the previous screen."},
        {11, 17, HelpBodyAttr, "Print the Totals Summary"},
        {12, 17, HelpBodyAttr, "Display this HELP screen"},
        {13, 17, HelpBodyAttr, "Return to the previous screen"},
    });
    // The dash column is 14 because "Enter" occupies columns 9 to 13, and the descriptions start
    // at 17.
    WriteHelpLegend(9, 14, {{10, "Enter"}, {11, "F4"}, {12, "F9"}, {13, "F10"}});
    CloseHelpPage(false);
}
