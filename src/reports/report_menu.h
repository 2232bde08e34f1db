#pragma once
// The Create Reports box of F4 on the EDIT screen, the Select Report Field box and the
// text boxes that ask for a search text.

#include <string>

// What a typed search text searches for: the text in capitals without blanks at either end.
std::string SearchTextOf(std::string text);

// Runs until F10 is pressed in the box; the screen beneath comes back as it was.
void ShowReportMenu();

// The Select Report Field box of the menu's "Selected Field" entry; returns on F10.
void SelectReportField();
