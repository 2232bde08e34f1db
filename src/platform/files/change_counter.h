#pragma once
// The database's change counter: a 64-bit number that every save of record bytes
// advances, after the record's bytes are written and while the save still holds the
// file for writing. Other runs on the same database compare it with the value they saw
// last: the database's own bytes keep their size, and two saves may share a timestamp,
// so neither the file's size nor its time can tell them that something changed.
//
// The counter lives in the lock companion beside the database (platform/files/file_lock.h),
// eight bytes little-endian at ChangeCounterOffset, in the companion's header. Its owner hands the descriptor over
// with SetChangeCounterFile; a run without one (no companion it may open) reads no
// counter and advances none.

#include <cstdint>

// Where in the companion the counter's eight bytes lie.
constexpr std::int64_t ChangeCounterOffset = 16;

// The descriptor of the companion (-1: none); it stays owned by the caller, who calls
// this again with -1 before closing it.
void SetChangeCounterFile(int fd);

// Reads the counter. With `lockFirst` a read lock is taken on its bytes and dropped
// again before the read: on a network file system that makes the client revalidate its
// cache of the file, so the read sees another host's save. A counter never written reads
// as 0. False when there is no companion or it cannot be read.
bool ReadChangeCounter(std::uint64_t& value, bool lockFirst);

// Adds one to the counter and gives the new value. The caller holds the database for
// writing, so no other run advances it meanwhile. False (value unchanged) when there is
// no companion or it cannot be written.
bool AdvanceChangeCounter(std::uint64_t& value);
