#pragma once
// Opening files that must be plain files, and the rule on which side files belong to a
// database. Anything else in a file's place (a FIFO, a device, a socket, a directory)
// is refused before it is opened: opening a FIFO with no reader waits for ever, and
// opening a device can act on it (a serial line's modem lines).

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Opens path with flags (O_RDONLY, O_WRONLY | O_APPEND, O_RDWR | O_CREAT ...) when it is
// a regular file, or creates one when flags ask for it and nothing is there. The path is
// looked at first (not followed when flags hold O_NOFOLLOW); the opening itself never
// waits (O_NONBLOCK, cleared once it is open) and must reach the very file looked at.
// The descriptor is close-on-exec and never becomes a controlling terminal. Returns it,
// or -1 with errno set: EISDIR for a directory, ELOOP for a symbolic link not to be
// followed (as open itself says), EACCES for anything else but a regular file, else the
// system's reason.
// `st`, when given, receives the open file's status, or, when something that is not a
// regular file is in the path's place, that thing's status (its st_mode says what it is).
// `looked`, when given, is the path's status as the caller has just looked at it (by stat,
// or by lstat where the path is no symbolic link or flags hold O_NOFOLLOW): it is the
// look before the opening, which is then not taken again (but once after the opening
// when the file opened is not the one it saw: a name given another file since leads to
// what is there now).
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666, struct stat* st = nullptr,
                    const struct stat* looked = nullptr);

// Whether an existing side file (the journal, the backup, the lock file beside a
// database) may be taken as the database's own: a regular file that grants no right the
// database does not, owned by the database's owner or by `user`, or in the database's
// group when the database lets that group write (another clerk of the group made it).
// One that fails is treated as planted: never appended to, read as ours or replaced
// through.
bool SideFileBelongs(const struct stat& side, const struct stat& database, uid_t user);
