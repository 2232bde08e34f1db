#pragma once
// Look-only: the database is browsed, searched, shown and reported on, and nothing in it
// is ever changed.
//
// The program comes to look only for one reason, told once at the start in a box of its
// own; from then on every save, deletion mark and CleanUp is refused with "File is READ
// ONLY !!" and changes nothing, and the database is opened for reading only (FileMode), so
// no road can write it.

#include <cstdint>

enum class LookOnlyReason : std::uint8_t {
    None,              // the database may be changed
    MayNotWrite,       // the user may read the file but not write it
    ReadOnlyDisk,      // the file system holding it is mounted read-only
    NoLocks,           // the file system takes no locks: sharing it could not be made safe
    LockFileNotOurs,   // its lock file is not one the program would have made
    NotStockDatabase,  // the file is not a stock database
};

// From now on the program only looks. The first reason given is the one told; a database
// already open is opened again for reading only.
void EnterLookOnly(LookOnlyReason reason);
bool LookOnly();
LookOnlyReason LookOnlyWhy();

// The line that tells a reason (empty for None).
const char* LookOnlyText(LookOnlyReason reason);

// The start's box telling why the program only looks, once per run (nothing when it may
// write). Any key goes on; F10 ends the program there, as it would on the EDIT screen.
void TellLookOnly();

// For every change asked of a database the program only looks at: shows "File is READ
// ONLY !!" in the error box whose top edge is at `row` and returns true; false (nothing
// shown) when the program may write.
bool RefusedAsLookOnly(int row);

void ResetLookOnlyForTest();
