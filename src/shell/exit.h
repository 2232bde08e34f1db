#pragma once
// The shutdown routine: the user's screen, cursor and directory back, the disks reset and
// the database closed. Registered with platform/host/program_end.h at start, put into force
// by OpenDatabase, run by RunExitHandler at most once.

void ExitHandler();
