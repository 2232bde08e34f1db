// The help pages of the reports: the report menu, the field selection, the text entry
// boxes and the Totals Summary.

#include "help/help_page.h"
#include "help/help_screens.h"

// Hides the cursor before the window opens and gets it back through the true passed to
// CloseHelpPage. The two calls belong together: dropping the second half would leave the cursor
// hidden for the calling screen.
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
    // The rows given here must match the description rows 14 and 15 above. "F10" ends at column
    // 11, so the dash at 13 and the text at 15 stand clear of it.
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    CloseHelpPage(true);
}

// Follows the same steps as the report menu's page. The explanation runs from row 6 to row 12, and
// row 13 stays blank to set the key legend apart.
void ShowFieldsHelp() {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... View / Print By Selected Fields");
    WriteHelpTexts({
        {6, 9, HelpBodyAttr, "Use the UP or DOWN Arrows to select the desired field, then"},
        {7, 9, HelpBodyAttr, "press ENTER. The LOCATION FIELD will search for a text string"},
        {8, 9, HelpBodyAttr, "match from within the LOCATION FIELD of the database. The."},
        {9, 9, HelpBodyAttr, "SUPPLIER FIELDS will search for a text string match from within"},
        {10, 9, HelpBodyAttr, "either SUPPLIER #1 or SUPPLIER #2. The COMMENT FIELD will search"},
        {11, 9, HelpBodyAttr, "for a text string match from within the COMMENT FIELD of the"},
        {12, 9, HelpBodyAttr, "database."},
        {14, 15, HelpBodyAttr, "Display this HELP screen"},
        {15, 15, HelpBodyAttr, "Return to the previous screen"},
    });
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    // The cursor becomes CursorNormal whatever shape it had before the page, since HideHelpCursor
    // does not keep the earlier one.
    CloseHelpPage(true);
}

// Shows the editing rules of the text boxes. It only reads and drops one key, so nothing pressed
// here reaches the text being entered.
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
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    CloseHelpPage(true);
}

// Unlike the other three pages here, this one does not hide the cursor, and so it closes with
// false.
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
    // "Enter" fills columns 9 to 13, so the dashes move to column 14. At 13, where the other pages
    // here have them, they would overwrite its last letter, because the dashes are written after
    // the names.
    WriteHelpLegend(9, 14, {{10, "Enter"}, {11, "F4"}, {12, "F9"}, {13, "F10"}});
    CloseHelpPage(false);
}
