#pragma once
// One writer per file: an advisory lock that the operating system drops when the process
// ends, however it ends, and that holds across users and on network file systems (an
// open-file-description lock, fcntl F_OFD_SETLK, on the whole file).
//
// Two locks are taken and held for the whole run, each on a descriptor of its own that no
// other part of the program closes:
// - the file itself (its inode), so that every name that reaches it (another path, a
//   symbolic link, a hard link, another case of the name) finds it locked;
// - a companion beside the file's real path, its name with the extension ".LCK", which
//   holds "pid host" of the holder: that is how a refused second run can name the first.
//   It is removed when the lock is released; one left by a killed run is stale (nobody
//   holds its lock) and is taken over.
// A file that is replaced by a fresh copy renamed over it would lose its lock with the
// rename: LockReplacement locks the copy first, ReleaseReplacedLock lets the old go.

#include <string>

struct LockHolder {
    long pid = 0;            // 0 when not known
    std::string host;        // the holder's host name; empty when not known
};

enum class LockOutcome {
    Locked,     // held by this process from now on
    Busy,       // another process holds it (see LockHolder)
    Unlocked,   // the file system takes no locks (or the file is not there): not held
};

// Locks the host file `hostPath` (which may not exist yet: then only the companion is
// locked, and LockCreatedFile adds the file once it is made). Releases any lock this
// process held before. On Busy, `holder` names the other process where it is known.
LockOutcome LockHostFile(const std::string& hostPath, LockHolder& holder);

// Adds the lock on the file itself once it has been created (see LockHostFile).
LockOutcome LockCreatedFile(const std::string& hostPath, LockHolder& holder);

// Makes sure this process holds hostPath's lock as LockHostFile takes it, as the name
// stands now: nothing is done when it is held already (on the file the name reaches, or
// on its companion while there is no file yet); the file itself is added when only the
// companion is held; otherwise the whole lock is taken afresh. Busy as LockHostFile.
LockOutcome HoldFileLock(const std::string& hostPath, LockHolder& holder);

// Locks a file that is about to be renamed over the locked file, on a descriptor of its
// own (fd itself may be closed afterwards). True when held.
bool LockReplacement(int fd);
// After the replacement has taken the locked file's name: the old file's lock goes and
// the replacement's lock is the file's lock.
void ReleaseReplacedLock();

// Gives up every lock this process holds and removes the companion.
void ReleaseFileLock();

// The companion's host path for a file: beside its real path, extension ".LCK".
std::string LockCompanionPath(const std::string& hostPath);

// True while this process holds the lock on the file itself.
bool FileLockHeld();

void ResetFileLockForTest();
