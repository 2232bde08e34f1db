#include "platform/files/file_lock.h"

#include "platform/files/change_counter.h"
#include "platform/files/dos_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptors that hold the locks, owned here for the whole run.
int fileFd = -1;          // the locked file itself
int replacementFd = -1;   // a copy about to take the file's name, already locked
int companionFd = -1;     // the ".LCK" companion, holding "pid host"
std::string companionPath;

enum class Try { Locked, Busy, Failed };

Try LockWhole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return Try::Locked;
    return errno == EAGAIN || errno == EACCES ? Try::Busy : Try::Failed;
}

// True when another process holds a lock on the file behind fd that a write lock would
// meet (the descriptor may be open for reading only).
bool LockedByOther(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

// True when the name still leads to the file open on fd: a lock taken on a file that
// was meanwhile replaced or removed under that name guards nothing.
bool StillNamed(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

LockHolder ReadHolder(int fd) {
    char text[300] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    LockHolder holder;
    if (n <= 0) return holder;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0) return holder;
    holder.pid = pid;
    while (*end == ' ') ++end;
    std::string host = end;
    while (!host.empty() && (host.back() == '\n' || host.back() == ' ')) host.pop_back();
    // Only printable bytes: the name goes into a message on the terminal.
    for (char c : host)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return holder;
    holder.host = host;
    return holder;
}

void WriteHolder(int fd) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    char text[300];
    const int n = std::snprintf(text, sizeof text, "%ld %s\n", static_cast<long>(getpid()), host);
    if (ftruncate(fd, 0) != 0) return;
    if (n > 0) (void)!pwrite(fd, text, static_cast<std::size_t>(n), 0);
}

// Takes the companion. Busy (with the holder read from it) when another process holds
// it; Failed when there is none to take (no room for it, no right to make it): then the
// lock on the file itself is the only guard, and the holder cannot be named.
Try LockCompanion(const std::string& path, LockHolder& holder) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // Another user's companion: it can still be read and its lock tested.
            fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return Try::Failed;
            struct stat st;
            const bool busy = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockedByOther(fd);
            if (busy) holder = ReadHolder(fd);
            close(fd);
            if (busy) return Try::Busy;
            // A stale one that cannot be taken over; removing the name is allowed in a
            // directory the user may write (then try again).
            if (unlink(path.c_str()) != 0) return Try::Failed;
            continue;
        }
        if (fd < 0) return Try::Failed;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return Try::Failed;
        }
        const Try t = LockWhole(fd, F_WRLCK);
        if (t == Try::Busy) holder = ReadHolder(fd);
        if (t != Try::Locked) {
            close(fd);
            return t;
        }
        if (!StillNamed(fd, path)) {   // removed by its last holder meanwhile
            close(fd);
            continue;
        }
        companionFd = fd;
        SetChangeCounterFile(fd);
        companionPath = path;
        return Try::Locked;
    }
    return Try::Failed;
}

void ReleaseCompanion() {
    if (companionFd < 0) return;
    // Removed only while it is still this one under the name, and while it is locked:
    // a run that opens it meanwhile finds it gone from the name and makes a new one.
    if (StillNamed(companionFd, companionPath)) unlink(companionPath.c_str());
    SetChangeCounterFile(-1);
    CloseFd(companionFd);
    companionPath.clear();
}

// Locks the file itself; it must exist.
LockOutcome LockFile(const std::string& path, LockHolder& holder) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        short type = F_WRLCK;
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // A file this user may only read: a read lock still meets a writer's lock.
            type = F_RDLCK;
            fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) return LockOutcome::Unlocked;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return LockOutcome::Unlocked;
        }
        const Try t = LockWhole(fd, type);
        if (t != Try::Locked) {
            close(fd);
            if (t == Try::Failed) return LockOutcome::Unlocked;
            // Reached by another name than the holder's (a hard link): its companion is
            // not this one, and the holder is not known.
            holder = LockHolder{};
            return LockOutcome::Busy;
        }
        if (!StillNamed(fd, path)) {   // replaced by the holder's cleanup meanwhile
            close(fd);
            continue;
        }
        CloseFd(fileFd);
        fileFd = fd;
        return LockOutcome::Locked;
    }
    return LockOutcome::Unlocked;
}

}  // namespace

std::string LockCompanionPath(const std::string& hostPath) { return HostSibling(HostRealPath(hostPath), ".LCK"); }

LockOutcome LockHostFile(const std::string& hostPath, LockHolder& holder) {
    ReleaseFileLock();
    holder = LockHolder{};
    const Try companion = LockCompanion(LockCompanionPath(hostPath), holder);
    if (companion == Try::Busy) return LockOutcome::Busy;
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return companion == Try::Locked ? LockOutcome::Locked : LockOutcome::Unlocked;
    const LockOutcome file = LockFile(hostPath, holder);
    if (file == LockOutcome::Busy) {
        ReleaseCompanion();
        return file;
    }
    if (companionFd >= 0) WriteHolder(companionFd);
    return file == LockOutcome::Locked || companionFd >= 0 ? LockOutcome::Locked : LockOutcome::Unlocked;
}

LockOutcome LockCreatedFile(const std::string& hostPath, LockHolder& holder) {
    holder = LockHolder{};
    const LockOutcome file = LockFile(hostPath, holder);
    if (companionFd >= 0 && file != LockOutcome::Busy) WriteHolder(companionFd);
    return file;
}

LockOutcome HoldFileLock(const std::string& hostPath, LockHolder& holder) {
    holder = LockHolder{};
    struct stat st;
    const bool exists = stat(hostPath.c_str(), &st) == 0;
    if (exists && fileFd >= 0 && StillNamed(fileFd, hostPath)) return LockOutcome::Locked;
    const bool companionHeld =
        companionFd >= 0 && companionPath == LockCompanionPath(hostPath) && StillNamed(companionFd, companionPath);
    if (companionHeld && !exists) return LockOutcome::Locked;
    if (companionHeld) return LockCreatedFile(hostPath, holder);
    return LockHostFile(hostPath, holder);
}

bool LockReplacement(int fd) {
    CloseFd(replacementFd);
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return false;
    // A descriptor of its own shares the open file description, so the lock survives
    // the caller's close of fd; it is taken as a read lock when fd may only read.
    const int mode = fcntl(own, F_GETFL) & O_ACCMODE;
    if (LockWhole(own, mode == O_RDONLY ? F_RDLCK : F_WRLCK) != Try::Locked) {
        close(own);
        return false;
    }
    replacementFd = own;
    return true;
}

void ReleaseReplacedLock() {
    if (replacementFd < 0) return;
    CloseFd(fileFd);
    fileFd = replacementFd;
    replacementFd = -1;
}

void ReleaseFileLock() {
    CloseFd(replacementFd);
    CloseFd(fileFd);
    ReleaseCompanion();
}

bool FileLockHeld() { return fileFd >= 0; }

void ResetFileLockForTest() { ReleaseFileLock(); }
