#include "database/open_database.h"

#include "shell/exit.h"

// Not yet built: opening the database.

std::string SaveDate;
std::int16_t StartDrive = 3;
std::string StartDir;
std::string DatabasePath;
std::string DatabaseDir;
std::string DatabaseName;
std::string DatabaseExt;
char DatabaseDrive = 'C';
std::int32_t FreeSpace = -1;
RecordFile DatabaseFile;

void SettleDatabasePath(const std::string&) {}
void OpenDatabase(const std::string&) { InstallExitHandler(); }
void CloseDatabaseFile() {}
void ResetOpenDatabaseForTest() {}
