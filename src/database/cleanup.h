#pragma once
// Removing the parts marked deleted for good.

// Copies every unmarked record to a fresh copy beside the database's real file (its name
// with the extension ".TMP"), puts the copy in the database's place in one step and
// reloads the index.
void CleanUpDatabase();

// The extension of the copy CleanUp makes beside the database.
inline constexpr const char* CleanUpCopyExtension = ".TMP";

void ResetCleanUpForTest();
