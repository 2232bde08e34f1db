// The help page "Help... View / Print By Selected Fields".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Shows the fixed help page on viewing or printing by a selected field, writing title, body texts
// and key legend in turn into the window opened first.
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
    // Rows 14 and 15 must match the last two texts above, which explain these keys; moving one
    // without the other would separate a key from its meaning.
    WriteHelpLegend(9, 13, {{14, "F9"}, {15, "F10"}});
    CloseHelpPage(true);
}
