#pragma once
// One help page for every screen and box, shown until a key is pressed.

#include <string>

void OpenHelpWindow();
void ShowMainHelp(int highlight);
void ShowEditHelp();
void ShowSubListHelp(int count, int current);
void ShowSearchHelp();
void ShowFindPartHelp();
void ShowFindTextHelp(const std::string& fieldName);
void ShowReportsHelp();
void ShowFieldsHelp();
void ShowTextEntryHelp();
void ShowTotalsHelp();
