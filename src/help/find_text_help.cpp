// The help page "Help... Find Search String" of the Description and Comment searches.

#include "help/help_pages.h"
#include "help/page_parts.h"

#include <string>

// Builds the page around fieldName, which appears in the title and again in the sentence on row 7.
// The page stays up until CloseHelpPage has read a key, and the cursor then ends as CursorNormal.
void ShowFindTextHelp(const std::string& fieldName) {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... Find Search String \"" + fieldName + "\"");
    // From column 8 the 78-column area leaves 71 columns. The fixed words take 43 of them, so a
    // field name of up to 28 characters fits on the row.
    const std::string second = "the " + fieldName + " of the database.  If a string match is";
    WriteHelpTexts({
        {6, 8, HelpBodyAttr, "Enter the string of characters that you want to locate, within"},
        {7, 8, HelpBodyAttr, second},
        {8, 8, HelpBodyAttr, "found, ALL ocurrences of it will be displayed. Position the"},
        {9, 8, HelpBodyAttr, "highlight line over the desired Partnumber and upon RETURNing,"},
        {10, 8, HelpBodyAttr, "this item will become the highlighted record of the EDIT screen."},
        {11, 8, HelpBodyAttr, "From the EDIT screen you may then EDIT the data of that record."},
        {13, 15, HelpBodyAttr, "Display this HELP screen"},
        {14, 15, HelpBodyAttr, "Return to the previous screen"},
    });
    WriteHelpLegend(9, 13, {{13, "F9"}, {14, "F10"}});
    CloseHelpPage(true);
}
