#pragma once
// Several runs on one database: joining it at the start, a part held on a form, the
// database to itself for a replacement, and who else is in.
//
// Any number of runs open one database together (reached by any name); see
// platform/files/file_lock.h for the locks and the companion NAME.LCK that names them.
// A run joins before any record is read, on every road in. Only a CleanUp or an import
// that is replacing the file keeps a starting run out: it waits for it up to
// ReplacementWaitMs with the "Initializing Database" box, and is then refused with one
// line naming the file and the run, and ExitBusy.

#include <cstdint>
#include <string>

constexpr int ExitBusy = 1;
constexpr unsigned ReplacementWaitMs = 10000;

// Settles the database's path from the command-line argument and joins it, before the
// terminal is set up. A file being replaced is waited for later, by HoldDatabase.
void LockDatabase(const std::string& argument);

// Every road by which the run comes to hold the database passes here before a record is
// read: the first opening, an opening or a creation after Retry, a creation. Joins the
// file the settled path names now, unless already in it; waits out a replacement (then
// ends the run with ExitBusy, RefusalAtEnd() the line to show once the terminal is the
// user's again); a file system without locks, or a lock file not ours, makes the run look
// only (unless BRANTOK_LOCKS=none says the user is alone: then it writes, unlocked).
// False when the join found no file under the name (to be made, or refused by the
// opening for its name); true when one is there, joined or not.
bool HoldDatabase();
const std::string& RefusalAtEnd();

// Brings the part at index position `position` onto the form: its lock is taken (retried
// for up to PartWaitMs while another run holds it), then its record is read from the file
// into CurrentPart. False when another run keeps it: the error box at `row` names them.
constexpr unsigned PartWaitMs = 1000;
bool TakePartOntoForm(std::int16_t position, int row);
// The part on the form is let go (saved, cleared or left).
void LetPartGo();

// The database to this run alone, for CleanUp: false when other runs are in, after the box
// "Database in USE by <n> other User(s) !! NO "CLEANUP"" at `row`. EndAloneUse after.
bool AloneForCleanUp(int row);
void EndAloneUse();
// The same for --import: false when others are in; `refusal` then names them in one line.
bool AloneForImport(std::string& refusal);

// The lock goes (the program's end); the companion stays.
void UnlockDatabase();

void ResetDatabaseLockForTest();
