#pragma once
// The process groups of printer commands. A command starts a session of its own, so its
// first process's id is its group's, and everything it starts (a wrapper script's
// `sleep`, an `lp`) is in that group unless it makes a session of its own (a daemon,
// which is not followed). While a command runs the program is its children's
// subreaper, so that what an ended process leaves behind comes back to it and is reaped.

#include <sys/types.h>

// A command's group has just been started.
void WatchCommandGroup(pid_t group);

// Ends the whole group: SIGTERM to every member, SIGKILL after graceMs, until none is
// left, each one reaped. The group's first process must have been reaped already.
void EndCommandGroup(pid_t group, int graceMs);

// Ends every group a command left running (at the end of the program).
void EndCommandGroups();
