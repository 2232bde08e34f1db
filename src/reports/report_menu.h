#pragma once
// The Create Reports box of F4 on the EDIT screen, the Select Report Field box and the
// text boxes that ask for a search text.

// Runs until F10 is pressed in the box; the screen beneath comes back as it was.
void ShowReportMenu();

// The Select Report Field box of the menu's "Selected Field" entry; returns on F10.
void SelectReportField();
