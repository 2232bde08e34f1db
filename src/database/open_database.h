#pragma once
// Opening the database at start-up, and the figures settled then.

#include "platform/files/dos.h"

#include <cstdint>
#include <string>

// The date stamp of the day the database was opened, the Last Modified of this run's
// saves: written out at its first use, so that the start does not wait for the local
// time zone to be read.
const std::string& SaveDate();
extern std::int16_t StartDrive;    // 1 = A:
extern std::string StartDir;       // "C:\home\ann"
extern std::string DatabasePath;   // as settled from the command line, upper case
extern std::string DatabaseDir;    // drive and directory part, ends in "\" or ":"; may be empty
extern std::string DatabaseName;   // up to 8 characters
extern std::string DatabaseExt;    // ".DB"
extern char DatabaseDrive;         // drive letter
extern std::int32_t FreeSpace;     // running count of free bytes; -1 for an invalid drive
extern RecordFile DatabaseFile;
// Set when the database was named on the command line: a missing one is created only
// after the user says so in a box ("Database NAME NOT Found. Create a NEW Database ?").
extern bool AskBeforeCreating;

// Settles DatabasePath and its parts from the first command-line argument (empty when
// there is none).
void SettleDatabasePath(const std::string& argument);

// The whole start-up step: opening box, exit handler, start directory, path, free space,
// and the file opened or created. True with the file open; false when the
// user gave up (Abort in the error box): the program is to end, its exit handler in force.
[[nodiscard]] bool OpenDatabase(const std::string& argument);

// What the opening leaves until its first screen is shown: the index sorted beyond the
// first screen's entries (LoadIndex with IndexLoad::FirstScreen) and the date stamp. Run
// before the first key acts; nothing to do after that.
void FinishOpening();

// Closes DatabaseFile when it is open (the exit).
void CloseDatabaseFile();

void ResetOpenDatabaseForTest();
