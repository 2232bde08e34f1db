#include "database/live_changes.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/files/change_watch.h"
#include "platform/files/file_lock.h"

void FollowDatabase() {
    if (!DatabaseFile.host.empty()) StartChangeWatchLater(DatabaseFile.host);
}

void LoadChangedDatabase() {
    // The loading opens the file again, which drops its read-ahead block and its copy,
    // and takes the file's size afresh: another run's append makes it longer.
    LoadIndex(false);
}

void ReadDatabaseSnapshot() {
    // Under a read lock on the write range: no save is half in the copy. The read asks
    // nothing of the user, so the lock is held for the read alone (saves wait for it a
    // few milliseconds at most).
    HoldRange(WriteLock, true);
    DosReadWhole(DatabaseFile);
    ReleaseRange(WriteLock);
}
