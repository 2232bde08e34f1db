#include "platform/files/side_files.h"

#include "platform/console/console.h"
#include "platform/files/dos_paths.h"
#include "platform/host/host_file.h"
#include "platform/host/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string BesideFile(const std::string& hostPath, std::string_view extension) {
    const std::size_t slash = hostPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = hostPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = hostPath.size();
    const bool lower = dot + 1 < hostPath.size() && hostPath[dot + 1] >= 'a' && hostPath[dot + 1] <= 'z';
    std::string ext = "." + std::string(extension);
    for (char& c : ext)
        if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string wanted = HostSibling(hostPath, ext);
    std::string found = ResolveDosName(wanted).host;
    // The file itself, its extension in another case, is not the file beside it.
    if (found == hostPath) {
        wanted = hostPath + ext;
        found = ResolveDosName(wanted).host;
    }
    return found.empty() ? wanted : found;
}

namespace {

bool EndsInLineBreak(int fd, off_t size) {
    if (size == 0) return true;
    char last = 0;
    return pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

// Whether an existing side file may be taken as the database's own (SideFileBelongs).
bool BelongsBeside(const struct stat& side, const std::string& modelHostPath) {
    struct stat model{};
    if (stat(modelHostPath.c_str(), &model) != 0) return S_ISREG(side.st_mode) && side.st_uid == geteuid();
    return SideFileBelongs(side, model, geteuid());
}

// Writes bytes at the descriptor's position, or at `at` when it is given (the position is
// then left alone).
int WriteAll(int fd, std::string_view bytes, off_t at = -1) {
    ConBeforeSlowStep();   // the screen catches up before a write that may block
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = at < 0 ? write(fd, bytes.data() + done, bytes.size() - done)
                                 : pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The directory entry of a new file reaches the disk too.
void CommitParent(const std::string& hostPath) {
    const int dir = open(HostParent(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

}  // namespace

// The file opened for adding at its end, the header or a line break first in its buffer: never
// through a symbolic link, and never to a file someone else put in its place (one planted
// in a shared directory would have the lines appended where they can be read); a new file
// given the model's owner and mode.
void BlockAppend::Open(const std::string& hostPath, std::string_view header, const std::string& modelHostPath) {
    path_ = hostPath;
    created_ = true;
    struct stat st{};
    fd_ = OpenRegularFile(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600, &st);
    if (fd_ < 0 && errno == EEXIST) {
        created_ = false;
        fd_ = OpenRegularFile(hostPath, O_WRONLY | O_NOFOLLOW, 0600, &st);
        if (fd_ >= 0 && !BelongsBeside(st, modelHostPath)) return Fail(EACCES);
    }
    if (fd_ < 0) return Fail(errno == ELOOP ? EACCES : errno);   // a link in its place
    if (created_) {
        struct stat model{};
        if (stat(modelHostPath.c_str(), &model) == 0) {
            // Another owner can only be given by a privileged user; the mode is set after,
            // as a change of owner may clear its set-id bits.
            if (fchown(fd_, model.st_uid, model.st_gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), model.st_gid) != 0) {
                // Neither could be given: the file stays the user's own.
            }
            fchmod(fd_, model.st_mode & 07777);
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd_, 0666 & ~mask);
        }
    }
    // The end is the size the opening found (the caller holds the lock that keeps other
    // writers out), and every block is written at it: O_APPEND is not one step on a
    // network file system, where two clients' lines could land on each other.
    end_ = st.st_size;
    // An empty file (one whose first write failed) gets the header too.
    if (st.st_size == 0) {
        pending_.append(header);
    } else {
        // The descriptor only writes; read the last byte through a second one. A
        // last byte that cannot be read adds nothing: a break goes only after a line seen
        // to be cut short.
        const int reader = OpenRegularFile(hostPath, O_RDONLY | O_NOFOLLOW);
        if (reader >= 0) {
            if (!EndsInLineBreak(reader, st.st_size)) pending_ += "\r\n";
            close(reader);
        }
    }
}

void BlockAppend::Add(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= BlockBytes) Flush();
}

void BlockAppend::Flush() {
    if (error_ == 0 && fd_ >= 0) {
        error_ = WriteAll(fd_, pending_, end_);
        if (error_ == 0) end_ += static_cast<off_t>(pending_.size());
    }
    pending_.clear();
}

void BlockAppend::Finish() {
    Flush();
    if (fd_ >= 0) {
        // Every byte is in the file; a commit that fails is tried once more, and one that
        // fails again (or a close that fails) is told apart from a write that failed.
        if (error_ == 0 && fsync(fd_) != 0 && fsync(fd_) != 0) notCommitted_ = true;
        if (close(fd_) != 0 && error_ == 0) notCommitted_ = true;
        fd_ = -1;
        if (created_) CommitParent(path_);
    }
    if (error_ != 0) SetDosError(DosCodeForErrno(error_, path_));
}

void BlockAppend::Fail(int error) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    created_ = false;
    error_ = error;
}

BlockAppend::~BlockAppend() {
    if (fd_ >= 0) close(fd_);
}

void AppendCommitted(const std::string& hostPath, std::string_view header, std::string_view bytes,
                     const std::string& modelHostPath) {
    BlockAppend file;
    file.Open(hostPath, header, modelHostPath);
    file.Add(bytes);
    file.Finish();
}

int OpenSideFile(const std::string& hostPath, const std::string& modelHostPath, struct stat& st) {
    const int fd = OpenRegularFile(hostPath, O_RDONLY | O_NOFOLLOW, 0, &st);
    if (fd < 0) return errno == ELOOP ? -EACCES : -errno;   // a link in its place
    if (!BelongsBeside(st, modelHostPath)) {
        close(fd);
        return -EACCES;
    }
    return fd;
}

int ReadSideFile(const std::string& hostPath, const std::string& modelHostPath, std::string& contents) {
    contents.clear();
    struct stat st{};
    const int fd = OpenSideFile(hostPath, modelHostPath, st);
    return fd < 0 ? -fd : ReadHostFd(fd, contents);
}

namespace {

int CopyInto(const std::string& from, const std::string& to) {
    struct stat st{};
    const int in = OpenRegularFile(from, O_RDONLY, 0, &st);
    if (in < 0) return errno;
    const int out = OpenRegularFile(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error;
    }
    int error = 0;
    std::string block(1 << 20, '\0');
    for (;;) {
        const ssize_t n = read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        error = WriteAll(out, block.substr(0, static_cast<std::size_t>(n)));
        if (error != 0) break;
    }
    if (error == 0 && fchown(out, st.st_uid, st.st_gid) != 0) {
        // Not root: the group where the user may give it, else the user's own.
        if (fchown(out, static_cast<uid_t>(-1), st.st_gid) != 0) {
        }
    }
    if (error == 0 && fchmod(out, st.st_mode & 07777) != 0) error = errno;
    if (error == 0 && fsync(out) != 0) error = errno;
    if (close(out) != 0 && error == 0) error = errno;
    close(in);
    return error;
}

int BackupErrno(const std::string& hostPath, const std::string& backupHostPath) {
    const std::string fresh = backupHostPath + ".new";
    if (unlink(fresh.c_str()) != 0 && errno != ENOENT) return errno;
    if (link(hostPath.c_str(), fresh.c_str()) != 0) {
        const int error = errno;
        // File systems without hard links get a copy.
        if (error != EPERM && error != EXDEV && error != EMLINK && error != ENOTSUP && error != EOPNOTSUPP &&
            error != ENOSYS)
            return error;
        const int copied = CopyInto(hostPath, fresh);
        if (copied != 0) {
            unlink(fresh.c_str());
            return copied;
        }
    }
    if (rename(fresh.c_str(), backupHostPath.c_str()) != 0) {
        const int error = errno;
        unlink(fresh.c_str());
        return error;
    }
    CommitParent(backupHostPath);
    return 0;
}

}  // namespace

void KeepBackup(const std::string& hostPath, const std::string& backupHostPath) {
    if (const int error = BackupErrno(hostPath, backupHostPath); error != 0)
        SetDosError(DosCodeForErrno(error, backupHostPath));
}
