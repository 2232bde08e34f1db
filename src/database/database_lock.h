#pragma once
// One program at a time changes a database: the lock taken when it is opened.
//
// The lock is taken before the terminal is set up, so that a refused start leaves the
// user's screen alone: a second run on a database that another run holds (reached by any
// name) gets one line on standard error naming the file and, where it is known, the other
// process, and ends with ExitBusy. See platform/files/file_lock.h for how it is held.

#include <string>

constexpr int ExitBusy = 1;

// Settles the database's path from the command-line argument and locks it. False when
// another process holds it; `refusal` is then the line to show.
bool LockDatabase(const std::string& argument, std::string& refusal);

// Every road by which the run comes to hold the database passes here before a record is
// read: the first opening, an opening or a creation after Retry (the directory may have
// come only then), a creation. The lock is taken when this run does not hold it yet on
// what the settled path names now; when another process holds it, the run ends at once
// with ExitBusy, and RefusalAtEnd() is the line to show once the terminal is the user's
// again (empty otherwise).
void HoldDatabase();
const std::string& RefusalAtEnd();

// The lock goes (the program's end).
void UnlockDatabase();

void ResetDatabaseLockForTest();
