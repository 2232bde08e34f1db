#pragma once
// Following the saves of other runs on the same database while this one shows it.
//
// The EDIT screen waits for its keys with WaitCommandKeyOrChange (screen/keys.h); when
// that tells of another run's change, the index is loaded again from the file, quietly,
// and the screen draws what changed. Every save of this run advances the change counter
// that the other runs watch (database/save_part.cpp), and is not taken for another run's
// change here.

// Starts following the open database from the next key wait that follows changes, once
// its screen is shown (so the first picture costs nothing more); again after this run
// replaced the file (CleanUp).
void FollowDatabase();

// After DatabaseChanged: what memory holds of the file is dropped, and the index loaded
// again from the file, without the "Initializing Database" box.
void LoadChangedDatabase();

// A report's one read of the file, at its start, under a read lock on the write range:
// the file read whole into memory, so that the report prints it as it stood then,
// whatever other runs save meanwhile.
void ReadDatabaseSnapshot();
