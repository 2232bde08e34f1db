#include "platform/files/change_counter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int counterFd = -1;

void Encode(std::uint64_t value, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t Decode(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// Takes and at once drops a read lock on the counter's bytes. Another run's lock on
// them (a save under way) is waited for: it is held for microseconds.
void TouchLock(int fd) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ChangeCounterOffset;
    lock.l_len = 8;
    while (fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
    }
    lock.l_type = F_UNLCK;
    (void)fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

void SetChangeCounterFile(int fd) { counterFd = fd; }

bool ReadChangeCounter(std::uint64_t& value, bool lockFirst) {
    if (counterFd < 0) return false;
    if (lockFirst) TouchLock(counterFd);
    unsigned char bytes[8] = {};
    const ssize_t n = pread(counterFd, bytes, sizeof bytes, ChangeCounterOffset);
    if (n < 0) return false;
    // Short (a companion never advanced): the bytes not there count as zeros.
    value = Decode(bytes);
    return true;
}

bool AdvanceChangeCounter(std::uint64_t& value) {
    std::uint64_t now = 0;
    if (!ReadChangeCounter(now, false)) return false;
    unsigned char bytes[8];
    Encode(now + 1, bytes);
    if (pwrite(counterFd, bytes, sizeof bytes, ChangeCounterOffset) != static_cast<ssize_t>(sizeof bytes))
        return false;
    value = now + 1;
    return true;
}
