// The help page "Help... View / Print Reports".

#include "help/help_pages.h"
#include "help/page_parts.h"

// The steps have a fixed order: cursor hidden, window opened, texts written, key awaited. Writing
// before OpenHelpWindow would place the texts relative to the calling screen's output window.
void ShowReportsHelp() {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... View / Print Reports");
    WriteHelpTexts({
        {6, 9, HelpBodyAttr, "Use the UP or DOWN Arrows to select the desired Report, then"},
        {7, 9, HelpBodyAttr, "press ENTER. The MASTER PARTS LIST report will automatically"},
        {8, 9, HelpBodyAttr, "start printing, as viewing this is done from the EDIT screen."},
        {9, 9, HelpBodyAttr, "The remaining selections allow you to view the report data"},
        {10, 9, HelpBodyAttr, "before printing or you may abandon the REPORT screen without"},
        {11, 9, HelpBodyAttr, "printing anything. Each of these fields will ask for additional"},
        {12, 9, HelpBodyAttr, "information."},
        {14, 15, HelpBodyAttr, "Display this HELP screen"},
        {15, 15, HelpBodyAttr, "Return to the previous screen"},
    });
    // Each entry names the row of its description above, so moving a description means changing
    // the row here too.
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    CloseHelpPage(true);
}
