/*
 * Gives each declared help page an empty body, so a call returns at once, drawing nothing and
 * waiting for no key.
 */
#include "help/help_screens.h"

// Not yet built: the help pages.

void OpenHelpWindow() {}
void ShowMainHelp(int) {}
void ShowEditHelp() {}
void ShowSubListHelp(int, int) {}
void ShowSearchHelp() {}
void ShowFindPartHelp() {}
void ShowFindTextHelp(const std::string&) {}
void ShowReportsHelp() {}
void ShowFieldsHelp() {}
void ShowTextEntryHelp() {}
void ShowTotalsHelp() {}
