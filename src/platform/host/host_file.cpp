/*
 * Reads a whole file by opening it as a regular file and passing the descriptor to ReadHostFd,
 * which closes it whether reading succeeds or fails.
 */
#include "platform/host/host_file.h"

#include "platform/host/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int ReadHostFile(const std::string& hostPath, std::string& contents) {
    contents.clear();
    const int fd = OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0) return errno;
    return ReadHostFd(fd, contents);
}

int ReadHostFd(int fd, std::string& contents) {
    char block[65536];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close, which may overwrite errno; contents keeps the blocks read so
            // far.
            const int error = errno;
            close(fd);
            return error;
        }
        if (n == 0) break;
        contents.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    return 0;
}
