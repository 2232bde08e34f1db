#include "database/live_changes.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/files/change_watch.h"

void FollowDatabase() {
    if (!DatabaseFile.host.empty()) StartChangeWatchLater(DatabaseFile.host);
}

void LoadChangedDatabase() {
    // The loading opens the file again, which drops its read-ahead block and its copy,
    // and takes the file's size afresh: another run's append makes it longer.
    LoadIndex(false);
}

void ReadDatabaseSnapshot() { DosReadWhole(DatabaseFile); }
