#pragma once
// Files of the host read whole, for the options that work without the screen (the
// journal, a database to export, a CSV file, a print file). The host's own convention:
// an errno is returned, so that the message names the system's reason.

#include <string>

// The whole of a file. 0 on success, else the errno (ENOENT for a file that is not there,
// EISDIR for a directory, EACCES for a FIFO, device or socket, which is never opened).
int ReadHostFile(const std::string& hostPath, std::string& contents);

// The rest of an open file, appended to contents; the descriptor is closed. 0 or the errno.
int ReadHostFd(int fd, std::string& contents);
