#pragma once
// Files the program keeps beside the database's real file (the movement journal, the
// backup CleanUp leaves), on the host's own paths. A failure sets the pending DOS error,
// as the file services do (DosIoResult, platform/files/dos.h).

#include "platform/dos_error.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <string_view>

// The file beside hostPath with the same name and another extension: "/d/PARTFILE.DB"
// and "JNL" give "/d/PARTFILE.JNL". The extension takes the case of the old one's first
// letter ("stock.db" gives "stock.jnl"), and a file already there under that name in
// another case is the one meant. Never hostPath itself ("stock.Jnl" gives
// "stock.Jnl.JNL").
std::string BesideFile(const std::string& hostPath, std::string_view extension);

// A file appended to in blocks of some 64 KiB and committed at the end, for lines too many
// to gather first. Its end is found once, when it is opened (fstat), and each block is
// written there with pwrite, not through O_APPEND: the caller holds a lock that keeps the
// other writers out meanwhile (the journal byte), which on a network file system also
// makes the size seen the real one. A file that does not exist is created and takes the owner, group and
// mode of modelHostPath (as far as the user may set them); an empty one gets `header`
// first, in the same write as the first lines. When the file does not end in a line break
// (an earlier write that was cut short), one goes first. A symbolic link, anything but
// a plain file, or a file that does not belong to the database (SideFileBelongs,
// platform/host/regular_file.h) in its place is refused (AccessDenied). The first failure of Open, a write
// or Finish sets the pending DOS error (DiskWrite for a full disk); after it nothing more
// is written.
class BlockAppend {
public:
    static constexpr std::size_t BlockBytes = 64 * 1024;

    BlockAppend() = default;
    BlockAppend(const BlockAppend&) = delete;
    BlockAppend& operator=(const BlockAppend&) = delete;
    ~BlockAppend();

    void Open(const std::string& hostPath, std::string_view header, const std::string& modelHostPath);
    void Add(std::string_view bytes);
    // What is left written, the file committed to disk and closed.
    void Finish();
    // After Finish: every byte was written, but the commit failed twice, or the close
    // failed (no pending error is set for it).
    bool NotCommitted() const { return notCommitted_; }

private:
    void Flush();
    void Fail(int error);

    std::string path_;
    std::string pending_;
    int fd_ = -1;
    off_t end_ = 0;   // where the next block goes: the end found at the opening
    int error_ = 0;   // the errno of the first failure
    bool created_ = false;
    bool notCommitted_ = false;
};

// Appends bytes to a file with one write and commits it to disk, as BlockAppend does. A
// failure sets the pending DOS error.
void AppendCommitted(const std::string& hostPath, std::string_view header, std::string_view bytes,
                     const std::string& modelHostPath);

// The whole of a side file of the database at modelHostPath, when it belongs to it
// (SideFileBelongs); EACCES for a symbolic link or a file someone else put there.
int ReadSideFile(const std::string& hostPath, const std::string& modelHostPath, std::string& contents);
// The same side file opened for reading: its descriptor and status, or minus the errno.
int OpenSideFile(const std::string& hostPath, const std::string& modelHostPath, struct stat& st);

// Keeps the file at hostPath also as backupHostPath (replacing an older backup in one
// step): a second name of the same file where the file system allows it, else a copy
// committed to disk with the file's owner, group and mode. A leftover of an interrupted
// run is removed, never written through. A failure sets the pending DOS error and may
// be repeated.
void KeepBackup(const std::string& hostPath, const std::string& backupHostPath);
