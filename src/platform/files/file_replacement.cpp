#include "platform/files/file_replacement.h"

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/files/dos_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void FailWith(int error, const std::string& hostPath) { SetDosError(DosCodeForErrno(error, hostPath)); }

// True while the name still leads to the copy open on fd.
bool StillNamed(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void CommitDirectory(const std::string& hostPath) {
    if (DosCommitsSkipped()) return;
    const int dir = open(HostParent(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

void CloseCopy(FileReplacement& r) {
    if (r.fd >= 0) close(r.fd);
    r.fd = -1;
}

// Gives the copy the target's group and mode, and its owner when running as root. False
// when the group cannot be kept and that would change who may use the file.
bool KeepOwnership(FileReplacement& r, const struct stat& target) {
    struct stat copy;
    if (fstat(r.fd, &copy) != 0) return true;
    const bool root = geteuid() == 0;
    const uid_t owner = root ? target.st_uid : static_cast<uid_t>(-1);
    if (copy.st_gid != target.st_gid || (root && copy.st_uid != target.st_uid)) {
        if (fchown(r.fd, owner, target.st_gid) != 0) {
            // Another group than the file's is harmless only where the group's rights
            // are those of everyone else.
            const mode_t group = (target.st_mode >> 3) & 07;
            const mode_t others = target.st_mode & 07;
            if (group != others) return false;
        }
    }
    // After the owner and group: a change of owner clears the set-id bits.
    (void)fchmod(r.fd, target.st_mode & 07777);
    return true;
}

}  // namespace

BeginResult BeginReplacement(FileReplacement& r, const std::string& targetHost, std::string_view copyExtension) {
    AbandonReplacement(r);
    r = FileReplacement{};
    r.target = HostRealPath(targetHost);
    r.copy = HostSibling(r.target, copyExtension);
    if (DosFaultInjected(FileOp::Create, r.copy)) return BeginResult::Failed;
    // A file this user may not write is not replaced either: a directory they may write
    // would let the copy take its place, and the file would be theirs afterwards.
    if (faccessat(AT_FDCWD, r.target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        FailWith(errno, r.target);
        return BeginResult::Failed;
    }

    // A copy left by a run that was ended is removed as a name, never written through.
    if (unlink(r.copy.c_str()) != 0 && errno != ENOENT) {
        FailWith(errno, r.copy);
        return BeginResult::Failed;
    }
    // Readable by nobody else until it has the target's mode.
    r.fd = open(r.copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (r.fd < 0) {
        FailWith(errno, r.copy);
        return BeginResult::Failed;
    }
    struct stat target;
    if (stat(r.target.c_str(), &target) == 0) {
        if (!KeepOwnership(r, target)) {
            AbandonReplacement(r);
            return BeginResult::GroupNotKept;
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(r.fd, 0666 & ~mask);
    }
    return BeginResult::Ready;
}

void WriteReplacement(FileReplacement& r, const void* bytes, std::size_t size) {
    if (DosFaultInjected(FileOp::Write, r.copy)) return;
    if (r.fd < 0) return SetDosError(DosError::FileNotOpen);
    r.committed = false;
    const auto* data = static_cast<const char*>(bytes);
    ConBeforeSlowStep();   // the screen catches up before a write that may block
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(r.fd, data + done, size - done, static_cast<off_t>(r.bytes + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Nothing of a failed write stays: the call can be made again.
            (void)!ftruncate(r.fd, static_cast<off_t>(r.bytes));
            return FailWith(error, r.copy);
        }
        done += static_cast<std::size_t>(n);
    }
    r.bytes += static_cast<std::int64_t>(size);
}

void CommitReplacement(FileReplacement& r) {
    if (DosFaultInjected(FileOp::Commit, r.copy)) {
        r.mustRebuild = true;
        return;
    }
    if (r.fd < 0) return SetDosError(DosError::FileNotOpen);
    if (!DosCommitsSkipped()) ConBeforeSlowStep();
    if (!DosCommitsSkipped() && fsync(r.fd) != 0) {
        r.mustRebuild = true;
        return FailWith(errno, r.copy);
    }
    r.committed = !r.mustRebuild;
}

void InstallReplacement(FileReplacement& r) {
    if (DosFaultInjected(FileOp::Rename, r.copy)) return;
    if (r.fd < 0 || !r.committed || r.mustRebuild) return SetDosError(DosError::FileNotOpen);
    if (rename(r.copy.c_str(), r.target.c_str()) != 0) return FailWith(errno, r.copy);
    CommitDirectory(r.target);
    CloseCopy(r);
}

void AbandonReplacement(FileReplacement& r) {
    if (r.fd < 0) return;
    if (StillNamed(r.fd, r.copy)) unlink(r.copy.c_str());
    CloseCopy(r);
}

bool MayRenameOver(const std::string& targetHost) {
    const std::string real = HostRealPath(targetHost);
    struct stat file;
    struct stat dir;
    if (stat(real.c_str(), &file) != 0 || stat(HostParent(real).c_str(), &dir) != 0) return true;
    if ((dir.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = geteuid();
    return me == 0 || file.st_uid == me || dir.st_uid == me;
}
