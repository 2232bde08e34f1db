// The help page "Help... Display Sub-List of Database".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Shows the sub-list's own size and position, both supplied by the caller, over zeros printed by
// the first batch of texts. The counters therefore have to come after that batch, while the legend
// and the last two dashes touch other columns.
void ShowSubListHelp(int count, int current) {
    OpenHelpWindow();
    WriteHelpTitle("Help... Display Sub-List of Database");
    WriteHelpTexts({
        {4, 2, HelpBodyAttr, "This screen functions the same as the EDIT screen for viewing a Sub-List"},
        {5, 2, HelpBodyAttr, "of the entire Database.  Function keys are limited, but you have complete"},
        {6, 2, HelpBodyAttr, "scroll/pan control of the displayed data.  If this screen was activated"},
        {7, 2, HelpBodyAttr, "from the SEARCH - DESCRIPTION/COMMENT function, then upon return to the"},
        {8, 2, HelpBodyAttr, "the EDIT screen, the highlighted line will become the current view line"},
        {9, 2, HelpBodyAttr, "of the EDIT screen.  If Activated from the any of the REPORT function"},
        {10, 2, HelpBodyAttr, "screens, RETURNing will take you back to the previous screen.  PRINTing"},
        {11, 2, HelpBodyAttr, "from this screen will send the entire Sub-List to the printer."},
        {14, 10, HelpBodyAttr, "Return to the previous screen."},
        {15, 10, HelpBodyAttr, "Print the entire sub-list"},
        {16, 10, HelpBodyAttr, "Display this HELP screen"},
        {17, 10, HelpBodyAttr, "Return to the previous screen"},
        {19, 2, HelpBodyAttr, "0000:0000"},
        {19, 15, HelpBodyAttr, "0000"},
        {20, 15, HelpBodyAttr, "0000"},
        {19, 20, HelpBodyAttr, "= Total number of Partnumbers in the Sub-List"},
        {20, 20, HelpBodyAttr, "= Current view position within the Sub-List"},
    });
    // The left pair sits one column further left than on the EDIT screen's page.
    WriteListCounters(count, current, 5);
    // Column 2 leaves "Enter" ending at 6, before the dashes at 8. The rows 14 to 17 must stay in
    // step with the four descriptions at column 10.
    WriteHelpLegend(2, 8, {{14, "Enter"}, {15, "F4"}, {16, "F9"}, {17, "F10"}});
    // The counters' dashes need column 13, but a legend call has a single dash column and expects
    // a key name for each row.
    WriteHelpTexts({
        {19, 13, HelpKeyAttr, "-"},
        {20, 13, HelpKeyAttr, "-"},
    });
    // Passing false matches the missing HideHelpCursor call: the cursor keeps the shape it had.
    CloseHelpPage(false);
}
