#pragma once
// DOS file services on POSIX.
//
// Paths are DOS paths: "\" and "/" both separate directories, the host has one drive,
// C:, whose root is "/", and every component is resolved against the host directory
// case-insensitively (an exact match first). A name holding "?" or "*" never exists
// and cannot be created. Another drive letter is an invalid drive (DOS error 15).
//
// An operation that fails leaves a pending DOS error code that DosIoResult reads once
// and clears, as the PC's run-time library did. An operation started while an error is
// pending still runs; its success does not clear the error, so none goes unseen. Host errors map to the DOS codes the program shows:
// ENOENT 2 (file) or 3 (path), EMFILE 4, EACCES/EPERM/EISDIR 5, ENOSPC 101,
// EROFS 150, EIO 162, a read past the end 100, a file not open 103.
// Before each operation Platform.FileFault (platform/platform.h) may inject a code.

#include "platform/dos_error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Memory for the copy of a file: taken from the system in one piece with its pages
// made ready at once (not faulted in one by one as they are first touched), kept from
// one opening of the file to the next, given back when the file's record goes.
struct FileImage {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
    FileImage() = default;
    FileImage(FileImage&& other) noexcept;
    FileImage& operator=(FileImage&& other) noexcept;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    ~FileImage();
};

// A file of fixed-size records (the database).
//
// Reads are served from memory. Records read in order (loading the index, a cleanup)
// come from a block of ReadAheadBytes read ahead of them; once the reads have wandered
// over the file (lists, searches, reports) the whole file is held in memory (a database
// is at most a few hundred kilobytes). Every write goes to the file at once and into
// what memory holds of it, so memory always holds what the file does. A few reads out
// of order, a file too large to hold, and a read the memory cannot serve (a block that
// failed, a partial record at the end) go to the disk record by record, so that a
// failing read fails at the record it reaches.
struct RecordFile {
    std::string name;        // the DOS name it was assigned
    std::string host;        // the host path it was opened under
    int fd = -1;
    int recordSize = 0;
    std::int64_t position = 0;   // current record
    std::int64_t bytes = 0;      // the file's size, kept up to date by the writes
    bool written = false;        // committed to disk on close
    FileImage image;             // the file's bytes, when imaged
    bool imaged = false;         // `image` is the whole file
    bool imageTried = false;     // no copy is taken again until the next opening
    FileImage ahead;             // bytes read ahead of reads in order
    std::int64_t aheadAt = 0;    // where in the file they start
    std::int64_t readEnd = 0;    // where the last read ended: the next in order starts there
    int scattered = 0;           // reads out of order since the opening
};

// Files up to this size are held in memory whole, after this many reads out of order.
constexpr std::int64_t RecordFileImageLimit = 8 << 20;
constexpr int ScatteredReadsBeforeImage = 64;
constexpr std::size_t ReadAheadBytes = 64 * 1024;

// How DosReset opens a file of records: 2 for reading and writing (the start's value),
// 0 for reading only (a database the program may only look at).
extern std::uint8_t FileMode;
constexpr std::uint8_t FileModeReadOnly = 0;
constexpr std::uint8_t FileModeReadWrite = 2;

void DosAssign(RecordFile& f, std::string_view dosName);
void DosReset(RecordFile& f, int recordSize);      // open existing (as FileMode says), record 0

// A file the program holds open already, under the name a record file is assigned.
struct OpenedFile {
    int fd = -1;                         // -1: none
    std::string host;                    // the host path it was opened by
    std::int64_t bytes = 0;              // its size when last looked at
    bool writable = false;               // open for reading and writing
    DosError refused = DosError::None;   // when not: why it could not be opened so
};
// DosReset on that file instead of its name, which another opening need not look at
// again: a descriptor of the same open file description (the database as its lock holds
// it), so that closing the record file never lets that description's locks go. A file
// open otherwise than FileMode asks is opened by its name; writing asked of one the
// user may only read fails with its reason, as DosReset would.
void DosResetOpen(RecordFile& f, int recordSize, const OpenedFile& file);
void DosRewrite(RecordFile& f, int recordSize);    // create or truncate, read/write
void DosCreateNew(RecordFile& f, int recordSize);  // create if missing, never truncate
// Drops what memory holds of the open file, takes its size afresh and reads it whole
// into memory: later reads are served from that copy (and this run's writes go into it)
// until the next opening, whatever other runs write meanwhile. A file too large to hold,
// or one that cannot be read whole, is read record by record as before.
void DosReadWhole(RecordFile& f);
void DosSeek(RecordFile& f, std::int64_t record);
void DosRead(RecordFile& f, void* buffer);         // one record; 100 when short or past end
// The records from the position on, up to `most` of them or to the end of the file,
// handed to visit(bytes, count, context) where they lie in memory, `count` records one
// after another, read as DosRead reads them (a read out of memory where memory does not
// hold them; under a test's injected faults, one record a visit, each checked as DosRead
// checks it). A read that fails stops there with its error pending, the position at the
// record that failed, the records before it handed over. Returns how many were handed
// over. The bytes are there only during the visit, which leaves the file alone; the last
// record handed over is copied to `last` (a record's room) when it is given.
std::int64_t DosReadEach(RecordFile& f, std::int64_t most, void (*visit)(const char*, std::int64_t, void*),
                         void* context, char* last = nullptr);
// The memory of the file's read-ahead block (made now if need be; empty when the system
// has none), lent for reading the file's bytes before it is opened: the start's look at
// the database and its load then share one block. What is put there is not taken for
// bytes read ahead.
std::span<char> DosBlockToLend(RecordFile& f);
template <typename Visit>
std::int64_t DosReadEach(RecordFile& f, std::int64_t most, Visit& visit, char* last = nullptr) {
    return DosReadEach(
        f, most,
        [](const char* bytes, std::int64_t count, void* context) { (*static_cast<Visit*>(context))(bytes, count); },
        &visit, last);
}
void DosWrite(RecordFile& f, const void* buffer);  // one record at the position
bool DosEof(RecordFile& f);                        // position >= records in the file (no system call)
std::int64_t DosFileSize(RecordFile& f);           // whole records in the file
void DosClose(RecordFile& f);                      // commits (fsync) when written
bool DosIsOpen(const RecordFile& f);

// A text file of lines ending in CR LF (print files).
//
// Output is gathered and written in blocks of TextFileBlock bytes, and by the close; a
// block that does not fit on the disk fails the write (or the close) that sent it, and
// leaves the file as it was before that block, the lines of the block but the last one
// kept for the next try. Input is read in blocks of the same size. Opening a file again
// while its output is gathered writes that first; a block the disk cannot take fails the
// opening and leaves the file open for output as it was.
struct TextFile {
    std::string name;
    std::string host;
    int fd = -1;
    bool forOutput = false;
    bool written = false;
    std::string buffer;          // output not yet written / input read and not yet consumed
    std::size_t taken = 0;       // input: bytes of `buffer` already consumed
    std::int64_t flushed = 0;    // output: bytes in the file
    bool atEnd = false;
};

constexpr std::size_t TextFileBlock = 64 * 1024;

void DosAssign(TextFile& f, std::string_view dosName);
void DosRewrite(TextFile& f);                      // create or truncate, for output
void DosResetText(TextFile& f);                    // open for reading from the start
void DosWriteText(TextFile& f, std::string_view bytes);   // as they stand
void DosWriteLine(TextFile& f, std::string_view line);    // the line, then CR LF
// Writes the output gathered so far (a write: a failure is pending as a write's is).
void DosFlush(TextFile& f);
bool DosReadLine(TextFile& f, std::string& line);  // false at the end; line without CR LF
bool DosEof(TextFile& f);
void DosClose(TextFile& f);                        // flushes and commits when written
// Closes the file whatever a flush or commit says, the output not yet written dropped:
// giving up on a file that cannot be finished. Leaves no error pending.
void DosAbandon(TextFile& f);
bool DosIsOpen(const TextFile& f);

void DosErase(std::string_view dosName);
// Renames over an existing file in one step (either the old or the new file is there
// under the target name at every instant); the new file takes the old one's permissions.
void DosRename(std::string_view fromDosName, std::string_view toDosName);

// First-match directory search: true when an entry of that name exists (files and
// directories alike). Never sets a pending error.
bool DosFindFirst(std::string_view dosName);

// True when both names reach one existing file. Never sets a pending error.
bool DosSameFile(std::string_view a, std::string_view b);

// Size in bytes of a file, or -1 when it cannot be opened. Never sets a pending error.
std::int64_t DosFileBytes(std::string_view dosName);

// Free bytes for the user on a drive (0 = the current drive, 1 = A:, 3 = C:), capped at
// 2,147,483,647; -1 for an invalid drive. Drive C: is measured where the current
// directory lies.
std::int64_t DosDiskFree(int drive);
// The same for the drive of a DOS name, measured on the host file system that holds it
// (or would hold it: its nearest existing directory); -1 for an invalid drive.
std::int64_t DosDiskFreeAt(std::string_view dosName);
// The same for the file system an open record file lies on (by its name when not open).
std::int64_t DosDiskFreeOf(const RecordFile& f);

int DosCurrentDrive();                            // 0-based: 2 for C:
std::string DosGetDir(int drive);                 // "C:\home\ann" (0 = current drive)
void DosChDir(std::string_view dosPath);          // sets a pending error on failure
void DosDiskReset();                              // commits every open written file

// The host path a DOS name resolves to (existing components matched without regard to
// case; the rest kept as given). Empty for an invalid drive or a wildcard name.
std::string HostPath(std::string_view dosName);
// The same with every symbolic link resolved, absolute (see HostRealPath, dos_paths.h).
std::string HostRealPathOf(std::string_view dosName);
// The host path of a file or directory the DOS name reaches, as FileExists finds it;
// empty when there is none.
std::string HostPathIfThere(std::string_view dosName);

// Reads and clears the pending error code.
DosError DosIoResult();
// True while an error is pending; does not clear it.
bool DosErrorPending();

// For benchmarks only (the program never calls it): closing, renaming and the disk reset
// skip the commit to disk, so that the program's own work can be timed apart from the
// disk's.
void DosSkipCommitsForBench(bool skip);

void ResetDosForTest();

// True when a file or directory of that name exists; a name with "?" or "*" never does.
bool FileExists(std::string_view name);
// The current drive, 1 for A:, 3 for C:.
int CurrentDrive();
