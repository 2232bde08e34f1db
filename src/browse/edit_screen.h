#pragma once
// The EDIT screen: the program's home, the whole stock list under its command bar.

// Runs until F10 is pressed on it.
void RunEditScreen();
