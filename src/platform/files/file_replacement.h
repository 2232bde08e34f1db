#pragma once
// A file replaced in one step by a fresh copy made beside it.
//
// The copy is made beside the file's real path (every symbolic link resolved), so the
// links and every other name that reaches that path keep reaching it; it is created
// fresh and exclusively (never through a link, never a file that is already there) under
// the file's own name with another extension; it takes the file's group and mode (its
// owner too when the program runs as root); it is committed to disk before it is renamed
// over the file, and the directory is committed after. A copy whose commit failed is
// never renamed: its pages may be lost although a second commit succeeds, so it must be
// made again from the start.
//
// The order of a replacement:
//   BeginReplacement  - the copy, created; the file's group and mode given to it
//   WriteReplacement  - as often as needed: bytes appended to the copy
//   CommitReplacement - fsync of the copy
//   (the caller's own steps on the old file, e.g. a link to it under another name)
//   InstallReplacement - the copy renamed over the file; the directory committed
//   AbandonReplacement - on every way out before the install: the copy removed
// Each step that fails sets the pending DOS error (read with DosIoResult, platform/files/dos.h)
// and may be repeated, except a failed commit (see mustRebuild). Faults are injected as
// for the other services: FileOp::Create, Write, Commit and Rename.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FileReplacement {
    std::string target;          // real host path of the file that is replaced
    std::string copy;            // host path of the copy: target's name, another extension
    int fd = -1;                 // the copy, open for writing
    std::int64_t bytes = 0;      // written to the copy so far
    bool committed = false;      // the last commit succeeded and nothing was written since
    bool mustRebuild = false;    // a commit failed: abandon the copy and begin again
};

enum class BeginResult {
    Ready,          // the copy is there, empty, with the file's group and mode
    Failed,         // a file error (pending): the step may be repeated
    GroupNotKept,   // the file's group cannot be given to a copy this user makes: nothing
                    // was left behind, and the file must not be replaced
};

// Resolves targetHost's real path, refuses a target this user may not write (the pending
// error says why: replacing it would give it to this user), removes a leftover copy of
// the same name (the name only: a link there is removed, never followed), creates the
// copy and gives it the target's group and mode (and owner when running as root). A
// target that does not exist yet gets a copy with the default mode.
BeginResult BeginReplacement(FileReplacement& r, const std::string& targetHost, std::string_view copyExtension);

// False when a copy could never be renamed over the file at targetHost: in a sticky
// directory (mode 1777) only the file's owner (or the directory's, or root) may.
bool MayRenameOver(const std::string& targetHost);

// Appends the bytes to the copy (large blocks are best: one write each). A failed write
// leaves the copy as it was before it, so the same call may be repeated.
void WriteReplacement(FileReplacement& r, const void* bytes, std::size_t size);

// Commits the copy to disk. On failure mustRebuild is set as well as the pending error.
void CommitReplacement(FileReplacement& r);

// Renames the committed copy over the target and commits the directory; afterwards r is
// closed. Refused (error 103, nothing renamed) when the copy is not committed.
void InstallReplacement(FileReplacement& r);

// Closes and removes the copy (only while the name is still this copy's). Safe to call
// when there is none.
void AbandonReplacement(FileReplacement& r);
