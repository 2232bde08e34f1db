#pragma once
// Noticing that another run changed the database while this one waits for a key.
//
// On a local file system the kernel's file notification (inotify) watches the database
// file and its directory (a file renamed over the name is seen only there; the lock
// companion, whose change counter every save advances, lies there too): the key wait
// sleeps on its descriptor beside the terminal's, with no polling at all. On a network
// file system (told by statfs) the kernel hears nothing of another host's writes, so
// the key wait wakes every ChangePollMs for a light check of the change counter (see
// platform/files/change_counter.h). BRANTOK_NOTIFY=off takes the polled way on any disk.
//
// Either way the change counter decides: a wake-up whose counter is the one seen last
// (this run's own save, a journal line, a print file written beside the database) is no
// change. Without a counter to read, the database's inode, size and modification time
// stand in for it.

#include <cstdint>
#include <string>

enum class WatchWay : std::uint8_t {
    None,       // not watching
    Notified,   // the kernel wakes the key wait (ChangeWatchFd)
    Polled,     // the key wait wakes every ChangePollMs to check
};

// How often the polled way checks while a key is awaited.
constexpr int ChangePollMs = 500;
// How long the first screen is shown before the watch begins (see StartChangeWatchLater).
constexpr int ChangeWatchStartMs = 20;

// Which way a database on this file system is watched: Polled on a network file system
// (NFS, SMB/CIFS, FUSE, AFS, Ceph, 9P, ...) or when `notifyEnv` (BRANTOK_NOTIFY) is "off",
// "0" or "no"; Notified otherwise. `fsType` is statfs's f_type.
WatchWay ChooseWatchWay(long fsType, const char* notifyEnv);

// Starts watching the database at `hostPath` (stopping any watch before) and takes what
// it is now as seen. Cheap: a statfs, an inotify descriptor and two watches. Falls back
// to Polled when the notification cannot be set up.
WatchWay StartChangeWatch(const std::string& hostPath);
void StopChangeWatch();
WatchWay ChangeWatchWay();

// The same, begun only by StartDueChangeWatch: the program names its database when it
// opens it (the database as it is then taken as seen: a counter read and a stat), and the
// watch begins at the first key wait, once that screen has been shown for
// ChangeWatchStartMs or a key came, so that the start of the program carries none of its
// cost. A save that came meanwhile is told at once when it begins.
void StartChangeWatchLater(const std::string& hostPath);
// True while a watch named by StartChangeWatchLater has not begun.
bool ChangeWatchDue();
void StartDueChangeWatch();

// The descriptor that becomes readable when the kernel tells of a change: -1 unless
// Notified.
int ChangeWatchFd();
// How long a key wait may sleep before it checks: -1 (no limit) unless Polled.
int ChangeWatchTimeoutMs();

// True when a change came in with this run's own save (NoteOwnChange) and is not yet
// told: the key wait asks TakeChange before it sleeps.
bool ChangeWatchPending();

// Called when the key wait was woken without a key (the descriptor readable, or the
// poll period over). Takes what the kernel told, never blocks, and answers whether
// another run changed the database since the last time this said so (or since
// NoteOwnChange). Also true when the file under the name is another (a replacement).
bool TakeChange();

// After this run's own save: `counter` is the value its advance gave (`counted`; false
// when there is no counter). The save is then not taken for another run's; a save of
// another run that came between the last look and this one still is.
void NoteOwnChange(bool counted, std::uint64_t counter);

void ResetChangeWatchForTest();
