#include "platform/host/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path, int flags, mode_t mode, struct stat* st, const struct stat* looked) {
    const bool follow = (flags & O_NOFOLLOW) == 0;
    struct stat before{};
    bool there = true;
    if (looked)
        before = *looked;
    else
        there = (follow ? stat(path.c_str(), &before) : lstat(path.c_str(), &before)) == 0;
    if (!there && (errno != ENOENT || (flags & O_CREAT) == 0)) return -1;
    if (there && !S_ISREG(before.st_mode)) {
        if (st) *st = before;
        errno = S_ISDIR(before.st_mode) ? EISDIR : S_ISLNK(before.st_mode) ? ELOOP : EACCES;
        return -1;
    }
    // Something put in the name after it was looked at cannot make the opening wait, and
    // is caught by the comparison below.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == ENXIO || errno == ELOOP) errno = EACCES;   // a FIFO or a link put there since
        return -1;
    }
    struct stat now{};
    const bool regular = fstat(fd, &now) == 0 && S_ISREG(now.st_mode);
    bool same = !there || (now.st_dev == before.st_dev && now.st_ino == before.st_ino);
    // The caller's look may be older than the name's last change (another run renamed a
    // new file over it since): the file the name leads to now is the one opened, as a
    // look taken here would have found.
    if (regular && !same && looked) {
        struct stat again{};
        same = (follow ? stat(path.c_str(), &again) : lstat(path.c_str(), &again)) == 0 &&
               again.st_dev == now.st_dev && again.st_ino == now.st_ino;
    }
    if (!regular || !same) {
        const int error = fstat(fd, &now) != 0 ? errno : EACCES;
        close(fd);
        errno = error;
        return -1;
    }
    // Waiting is put back by FIONBIO, one call and no fcntl: every fcntl on the database is
    // then a lock, so a file system that takes none fails only those.
    int blocking = 0;
    if ((flags & O_NONBLOCK) == 0 && ioctl(fd, FIONBIO, &blocking) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (st) *st = now;
    return fd;
}

bool SideFileBelongs(const struct stat& side, const struct stat& database, uid_t user) {
    if (!S_ISREG(side.st_mode)) return false;
    const mode_t rights = 0777;
    if ((side.st_mode & rights & ~(database.st_mode & rights)) != 0) return false;
    if (side.st_uid == database.st_uid || side.st_uid == user) return true;
    return side.st_gid == database.st_gid && (database.st_mode & S_IWGRP) != 0;
}
