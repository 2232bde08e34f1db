#pragma once
// One help page for every screen and box, shown until a key is pressed. Each page is
// defined in the file named for it: ShowMainHelp in main_help.cpp, ShowSubListHelp in
// sub_list_help.cpp, and so on; the frame they share is OpenHelpWindow (help_window.cpp).

#include <string>

void OpenHelpWindow();
void ShowMainHelp(int highlight);            // the EDIT screen
void ShowEditHelp();                         // the Edit / Add form
void ShowSubListHelp(int count, int current);
void ShowSearchHelp();                       // the search menu
void ShowFindPartHelp();                     // "Find Part Number"
void ShowFindTextHelp(const std::string& fieldName);   // "Enter Search Text"
void ShowReportsHelp();                      // the report menu
void ShowFieldsHelp();                       // "Select Report Field"
void ShowTextEntryHelp();                    // the report text boxes
void ShowTotalsHelp();                       // the Totals Summary
