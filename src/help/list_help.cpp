// The help pages of the two list screens: the EDIT screen and a Sub-List. Both show
// live counters over printed zeros.

#include "help/help_page.h"
#include "help/help_screens.h"

#include "database/part_index.h"

#include <string>

namespace {

// The live counters over the zeros of "0000:0000" (count ending at countColumn, the
// position five columns on) and of the two "0000" on the right; left alone for 0.
void WriteListCounters(int count, int position, int countColumn) {
    // An empty list returns before position is looked at, so the zeros stay in all four places
    // even if position is above 0.
    if (count <= 0) return;
    // Each number ends on the last zero of its group. With countColumn 6, a count of 250 fills
    // columns 4 to 6 and a position of 17 fills columns 10 and 11, giving "0250:0017".
    WriteHelpCounter(count, countColumn, 19);
    WriteHelpCounter(position, countColumn + 5, 19);
    // Column 18 is the last zero of the "0000" texts that both pages print from column 15, so this
    // pair does not depend on countColumn.
    WriteHelpCounter(count, 18, 19);
    WriteHelpCounter(position, 18, 20);
}

}  // namespace

// Lays out the page in two batches of fixed texts, then writes PartCount and highlight over the
// zeros. There is no centred title, since the F1 entry already occupies row 2, where
// WriteHelpTitle would write.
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
    // HelpText keeps only a view of its text, so this string has to stay alive until the
    // WriteHelpTexts call below has drawn it.
    const std::string capacity =
        "The maximun number of records allowed in the Database = " + std::to_string(MaxParts);
    // Row 21 is the last row free for page text, as OpenHelpWindow has put the key prompt on row
    // 22.
    WriteHelpTexts({
        {21, 10, HelpBodyAttr, capacity},
        {14, 15, HelpBodyAttr, "Edit / Modify currently highlighted Partnumber"},
        {12, 15, HelpBodyAttr, "Window scrolling function keys, active when visable"},
        {17, 15, HelpBodyAttr, "Window panning function keys, active when visable"},
    });
    // Has to follow the text batches, or the zeros would be written back over the numbers. The
    // left group starts at column 3, so its last zero is at column 6.
    WriteListCounters(PartCount, highlight, 6);
    CloseHelpPage(false);
}

// Takes both figures from the caller, whereas the EDIT screen's page reads PartCount itself. A
// count of 0 leaves the printed zeros standing.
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
    // The longest name, "Enter", fills columns 2 to 6, which keeps it clear of the dashes at
    // column 8 and the descriptions at column 10.
    WriteHelpLegend(2, 8, {{14, "Enter"}, {15, "F4"}, {16, "F9"}, {17, "F10"}});
    // WriteHelpLegend puts all dashes of one call in a single column and pairs them with key
    // names. These two stand at column 13 beside the counters and have no key, so they are written
    // as plain texts.
    WriteHelpTexts({
        {19, 13, HelpKeyAttr, "-"},
        {20, 13, HelpKeyAttr, "-"},
    });
    CloseHelpPage(false);
}
