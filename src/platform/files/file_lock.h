#pragma once
// Several runs on one file: the lock protocol.
//
// Every lock is an open-file-description lock (fcntl F_OFD_SETLK): the system drops it when
// the process ends, however it ends, and it holds across users and on network file
// systems that pass fcntl locks. All of them lie in a lock area far beyond any record of
// the file, never on the bytes the file holds (on a file system where byte-range locks are
// mandatory, a lock on a record would make every other reader of it fail):
//
//   LockAreaBase + 0        in use: every run holds a read lock on it for its whole life;
//                           a run that replaces the file (CleanUp, an import) takes it as
//                           a write lock, without waiting, and so has the file to itself
//   LockAreaBase + 1        append: held while a new record's place is found and written
//   LockAreaBase + 2        write: held for every write of record bytes; a read lock on it
//                           gives a snapshot of the whole file
//   LockAreaBase + 3        journal: held while the journal's end is found and written
//   LockAreaBase + 16 + n   record n: held while that record is on a run's form
//
// LockAreaBase is 2^30 + 2^28: below 2^31 for 32-bit network clients, clear of 2^30 and
// the 512 bytes after it, which another file format keeps for its own locks.
//
// Who is in: the companion NAME.LCK beside the file's real path is a table of fixed-size
// slots after a header (layout below). Each run that may write it takes a free slot and
// holds a write lock on the slot's bytes for its life; a slot whose bytes nobody holds
// locked is free (or stale, left by a killed run) and may be reused. The companion is
// never removed: a closed database has one with no slot locked.

#include "platform/files/dos.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int64_t LockAreaBase = (std::int64_t{1} << 30) + (std::int64_t{1} << 28);
constexpr std::int64_t InUseLock = LockAreaBase + 0;
constexpr std::int64_t AppendLock = LockAreaBase + 1;
constexpr std::int64_t WriteLock = LockAreaBase + 2;
constexpr std::int64_t JournalLock = LockAreaBase + 3;
constexpr std::int64_t RecordLockBase = LockAreaBase + 16;

// The companion: a header of CompanionHeaderBytes, then the slots, each SlotBytes long.
//   header: "BRANTOK LOCKS 1\n", then at ChangeCounterOffset the change counter (eight
//           bytes, little-endian: platform/files/change_counter.h), then blanks and a
//           line break to its end;
//   slot:   "pid host uid since record", each field padded with blanks (widths 10, 48,
//           10, 20, 8), a line break last; `since` is seconds since 1970 (UTC). A cleared
//           slot is blanks and a line break. `record` is the record
//           number the run holds on its form, "-" when none.
// The change counter goes up by one with every write of record bytes, under the write
// range; a reader takes and drops a read lock on its bytes before it reads them (that gets
// a network client past its caches).
constexpr int CompanionHeaderBytes = 64;
constexpr int SlotBytes = 128;
constexpr int MaxSlots = 256;

struct LockHolder {
    long pid = 0;            // 0 when not known
    std::string host;        // empty when not known
    long uid = -1;           // -1 when not known
    std::int64_t since = 0;  // when it started: seconds since 1970 (UTC); 0 when not known
    long record = -1;        // the record on its form, -1 for none
};

enum class JoinOutcome {
    Joined,      // in, for reading and writing (or reading only, as the file allows)
    Missing,     // no such file (yet): nothing locked
    Unopened,    // something is there but could not be opened: nothing locked
    Replacing,   // a CleanUp or import has the file to itself: try again later
    NoLocks,     // the file system takes no locks
    NotOurs,     // the companion in place is not one this program would have made
};

// Joins the file a DOS name reaches (see platform/files/dos.h): opens it once (for
// reading only where the user may not write it), takes the in-use read lock, checks that
// the name still reaches the file locked (else opens it again), then takes a slot in the
// companion (never creating one when the file may only be read). A run already in the
// file the name reaches stays in. The path is looked at once before the opening and once
// after the lock.
JoinOutcome JoinFile(std::string_view dosName);
// The joined file, for the record file to be opened on (DosResetOpen): its descriptor,
// its path, its size as seen after the lock, and how it is open. No file (fd -1) when
// none is joined.
OpenedFile JoinedFile();
// True when the file was opened for writing.
bool JoinedForWriting();
// True while this run is in a file (its in-use lock held).
bool FileLockHeld();

// The companion's host path for a file: beside its real path, extension ".LCK".
std::string LockCompanionPath(const std::string& hostPath);

// The other runs in the file that have a slot, and whether a run without a slot (a reader
// that cannot write the companion) is in too. Through this run's own locks when it is in
// the file at hostPath, else through descriptors of its own.
std::vector<LockHolder> OtherRuns(const std::string& hostPath, bool& unnamedRun);

// Takes the in-use lock as a write lock, without waiting: true when no other run is in.
bool TakeSoleUse();
// Back to the shared in-use lock.
void EndSoleUse();

// Record n onto this run's form: its slot names it first, then its lock is taken, without
// waiting. False (the slot cleared again, `holder` the run named for it where known) when
// another run holds it. One record at a time: a record held before is let go first.
bool LockRecord(long record, LockHolder& holder);
void UnlockRecord();

// The short ranges (AppendLock, WriteLock, JournalLock): waited for. `shared` for a read
// lock. Always taken in the order append, write, and journal after write was let go.
void HoldRange(std::int64_t offset, bool shared);
void ReleaseRange(std::int64_t offset);

// A file about to be renamed over the joined one (fd: the copy, open for writing) is
// locked for sole use on a descriptor of its own; once it has taken the name, the old
// file's locks go and the new file is the one joined, shared again.
bool LockReplacement(int fd);
void ReleaseReplacedLock();

// Leaves the file: the record let go, the slot cleared and unlocked, every descriptor
// closed. The companion stays.
void ReleaseFileLock();

// The same, in a signal handler: only calls that are safe there.
void ReleaseFileLockFromSignal();

void ResetFileLockForTest();
