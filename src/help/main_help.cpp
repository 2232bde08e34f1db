// The help page of the EDIT screen, the stock list.

#include "database/part_index.h"
#include "help/help_pages.h"
#include "help/page_parts.h"

#include <string>

// Draws the fixed texts first and the live figures last. The key names and dashes are placed one
// by one instead of through WriteHelpLegend, because the dashes stand in two different columns, 8
// and 13.
void ShowMainHelp(int highlight) {
    OpenHelpWindow();
    WriteHelpTexts({
        {2, 3, HelpKeyAttr, "F1"},
        {3, 3, HelpKeyAttr, "F2"},
        {4, 3, HelpKeyAttr, "F3"},
        {5, 3, HelpKeyAttr, "F4"},
        {7, 3, HelpKeyAttr, "F6"},
        {8, 3, HelpKeyAttr, "F9"},
        {9, 3, HelpKeyAttr, "F10"},
        {2, 8, HelpKeyAttr, "-"},
        {3, 8, HelpKeyAttr, "-"},
        {4, 8, HelpKeyAttr, "-"},
        {5, 8, HelpKeyAttr, "-"},
        {12, 13, HelpKeyAttr, "-"},
        {14, 13, HelpKeyAttr, "-"},
        {17, 13, HelpKeyAttr, "-"},
        {19, 13, HelpKeyAttr, "-"},
        {20, 13, HelpKeyAttr, "-"},
        {10, 3, HelpBannerAttr, " Highlight Line is the current view position within the Database "},
        {14, 3, HelpBannerAttr, " Edit "},
        {11, 3, HelpGroupAttr, "Scroll"},
        {16, 3, HelpGroupAttr, "Window Pan"},
        {11, 10, HelpKeysAttr, "PgUp PgDn \x18\x19 Home End"},
        {16, 14, HelpKeysAttr, "\x1B \x1A ( Cntl\x1B Cntl\x1A )"},
        {14, 9, HelpKeysAttr, "\x11\xD9"},
        {2, 10, HelpBodyAttr, "Add a new Partnumber to Database"},
        {3, 10, HelpBodyAttr, "Search for Partnumber or Description within the Database"},
        {4, 10, HelpBodyAttr, "Remove \"MARKED FOR DELETE\" Partnumbers PERMANENTLY from Database"},
        {5, 10, HelpBodyAttr, "View or Print ALL or PART of the Database"},
        {7, 10, HelpBodyAttr, "View current program information"},
        {8, 10, HelpBodyAttr, "Display this HELP screen"},
        {9, 10, HelpBodyAttr, "From MAIN screen, EXIT program and return to DOS"},
        {19, 3, HelpBodyAttr, "0000:0000"},
        {19, 15, HelpBodyAttr, "0000"},
        {20, 15, HelpBodyAttr, "0000"},
        {19, 20, HelpBodyAttr, "= Total number of Partnumbers in the Database"},
        {20, 20, HelpBodyAttr, "= Current view position within the Database"},
    });
    // The limit is taken from MaxParts, so the sentence follows that constant. The string must
    // outlive the next WriteHelpTexts call, since HelpText holds only a view of it.
    const std::string capacity =
        "The maximun number of records allowed in the Database = " + std::to_string(MaxParts);
    WriteHelpTexts({
        {21, 10, HelpBodyAttr, capacity},
        {14, 15, HelpBodyAttr, "Edit / Modify currently highlighted Partnumber"},
        {12, 15, HelpBodyAttr, "Window scrolling function keys, active when visable"},
        {17, 15, HelpBodyAttr, "Window panning function keys, active when visable"},
    });
    // The zeros must already be on the screen. With PartCount 1200 and highlight 35 the left group
    // reads "1200:0035", and the right-hand figures read "1200" on row 19 and "0035" on row 20. A
    // highlight below 1 leaves its zeros unchanged.
    WriteListCounters(PartCount, highlight, 6);
    // This page did not call HideHelpCursor, so false leaves the cursor shape as it is instead of
    // forcing CursorNormal.
    CloseHelpPage(false);
}
