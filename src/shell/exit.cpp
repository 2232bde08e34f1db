#include "shell/exit.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "platform/files/dos.h"
#include "screen/windows.h"

void ExitHandler() {
    RestoreStartupScreen();
    DosDiskReset();
    CloseDatabaseFile();
    ReleasePartIndex();
    // A start directory that cannot be entered again is left alone; the steps after it
    // still run.
    if (!StartDir.empty()) {
        DosChDir(StartDir);
        DosIoResult();
    }
    // The text mode is not selected again: that would clear the user's screen just put back.
    SetCursorShape(StartupCursor);
}
