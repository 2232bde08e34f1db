// The help page "Help... Edit / Add Screen".

#include "help/help_pages.h"
#include "help/page_parts.h"

// Puts up a fixed page of help when F9 ends an entry on the edit form. The window is opened before
// the title and texts are written, and closing the page comes last. No form variable is set here:
// afterwards a field step is entered again, while a new entry starts over from a cleared form.
void ShowEditHelp() {
    HideHelpCursor();
    OpenHelpWindow();
    WriteHelpTitle("Help... Edit / Add Screen");
    // Each entry gives the row before the column, the reverse of WriteAt. The wording describes
    // the jump to the quantity in form_steps.cpp and the floor of zero in AdjustQuantity, so a
    // change there needs one here.
    WriteHelpTexts({
        {4, 5, HelpBodyAttr, "Use this screen to Edit an existing partnumber or Add a new part-"},
        {5, 5, HelpBodyAttr, "number to the database. The database will not let you add a part-"},
        {6, 5, HelpBodyAttr, "number that already exists. It will allow you to edit any field"},
        {7, 5, HelpBodyAttr, "within the partnumber record. NOTE : If you change any field of the"},
        {8, 5, HelpBodyAttr, "record, including the partnumber, this will become the new data or"},
        {9, 5, HelpBodyAttr, "partnumber. For convienence, the edit screen defaults to the QTY field"},
        {10, 5, HelpBodyAttr, "if a partnumber is found. If you are adding to QTY, enter the number"},
        {11, 5, HelpBodyAttr, "that you are adding and the editor will adjust the QTY correctly. If"},
        {12, 5, HelpBodyAttr, "you are removing a QTY from inventory enter a -number( -5 ). The editor"},
        {13, 5, HelpBodyAttr, "will not allow a negitive QTY and will default to zero. The MIN field"},
        {14, 5, HelpBodyAttr, "value should be selected so when QTY < MIN, this partnumber will show"},
        {15, 5, HelpBodyAttr, "up on the DEPLETED stock report. The size of each field is the high-"},
        {16, 5, HelpBodyAttr, "lighted area of the field when the cursor is postioned in the field."},
        {17, 5, HelpBodyAttr, "NOTE : If you want to search for a different partnumber, DO NOT over-"},
        {18, 5, HelpBodyAttr, "type the partnumber field, use Clear/Cancel to clear the edit screen"},
        {19, 5, HelpBodyAttr, "and then enter the new partnumber."},
        {21, 15, HelpBodyAttr, "Use the cursor keys to edit text within a field."},
    });
    CloseHelpPage(true);
}
