#pragma once
// Removing the parts marked deleted for good.

// Copies every unmarked record to "temp.db" beside the database, puts the copy in the
// database's place and reloads the index.
void CleanUpDatabase();
