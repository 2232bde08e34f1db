#include "platform/files/change_watch.h"

#include "platform/files/change_counter.h"
#include "platform/files/dos_paths.h"
#include "platform/files/file_lock.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// What the database looked like when last seen.
struct Seen {
    bool counterKnown = false;
    std::uint64_t counter = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
};

struct Watch {
    WatchWay way = WatchWay::None;
    int fd = -1;          // inotify
    int fileWd = -1;      // the database file itself
    int dirWd = -1;       // its directory
    std::string path;     // the database's real path
    std::string name;     // its name in the directory, and the companion's
    std::string companionName;
    Seen seen;
    bool pending = false;   // a change taken in with this run's own, not yet told
};

Watch watch;
std::string duePath;   // the database to watch from the next key wait on

// File system types (statfs f_type) whose files other hosts write: the kernel is not told.
constexpr unsigned long NetworkTypes[] = {
    0x6969,        // NFS
    0x517B,        // SMB
    0xFF534D42,    // CIFS
    0xFE534D42,    // SMB2
    0x65735546,    // FUSE (sshfs and the like)
    0x5346414F,    // AFS
    0x6B414653,    // kAFS
    0x00C36400,    // Ceph
    0x01021997,    // 9P
    0x73757245,    // Coda
    0x01161970,    // GFS2
    0x7461636F,    // OCFS2
    0x0BD00BD0,    // Lustre
};

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Seen LookAt(const std::string& path, bool lockFirst) {
    Seen now;
    now.counterKnown = ReadChangeCounter(now.counter, lockFirst);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        now.dev = st.st_dev;
        now.ino = st.st_ino;
        now.size = st.st_size;
        now.mtime = st.st_mtim;
    }
    return now;
}

Seen Look() { return LookAt(watch.path, watch.way == WatchWay::Polled); }

Seen dueBaseline;   // the database as it was when the watch was asked for

bool Differs(const Seen& a, const Seen& b) {
    if (a.dev != b.dev || a.ino != b.ino) return true;   // another file under the name
    if (a.counterKnown && b.counterKnown) return a.counter != b.counter;
    return a.size != b.size || a.mtime.tv_sec != b.mtime.tv_sec || a.mtime.tv_nsec != b.mtime.tv_nsec;
}

void AddFileWatch() {
    if (watch.fileWd >= 0) inotify_rm_watch(watch.fd, watch.fileWd);
    watch.fileWd = inotify_add_watch(watch.fd, watch.path.c_str(),
                                     IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
}

// Reads every event waiting; true when one is about the database or its companion.
bool DrainEvents() {
    bool relevant = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(watch.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                relevant = true;
            } else if (event->wd == watch.fileWd) {
                relevant = true;
            } else if (event->wd == watch.dirWd && event->len > 0) {
                const char* name = event->name;
                if (watch.name == name) {
                    relevant = true;
                    // A new file under the name: watch that one from now on.
                    if (event->mask & (IN_MOVED_TO | IN_CREATE)) AddFileWatch();
                } else if (watch.companionName == name) {
                    relevant = true;
                }
            }
        }
    }
    return relevant;
}

bool NotifyOff(const char* value) {
    return value != nullptr &&
           (strcasecmp(value, "off") == 0 || std::strcmp(value, "0") == 0 || strcasecmp(value, "no") == 0);
}

}  // namespace

WatchWay ChooseWatchWay(long fsType, const char* notifyEnv) {
    if (NotifyOff(notifyEnv)) return WatchWay::Polled;
    const auto type = static_cast<unsigned long>(fsType) & 0xFFFFFFFFUL;
    for (unsigned long network : NetworkTypes)
        if (type == network) return WatchWay::Polled;
    return WatchWay::Notified;
}

WatchWay StartChangeWatch(const std::string& hostPath) {
    StopChangeWatch();
    watch.path = HostRealPath(hostPath);
    watch.name = NameOf(watch.path);
    watch.companionName = NameOf(LockCompanionPath(hostPath));
    const std::string dir = DirOf(watch.path);
    struct statfs fs {};
    const long type = statfs(dir.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
    watch.way = ChooseWatchWay(type, std::getenv("BRANTOK_NOTIFY"));
    if (watch.way == WatchWay::Notified) {
        watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch.fd >= 0)
            watch.dirWd = inotify_add_watch(watch.fd, dir.c_str(),
                                            IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                                IN_MOVED_FROM | IN_ONLYDIR);
        if (watch.dirWd < 0) {
            if (watch.fd >= 0) close(watch.fd);
            watch.fd = -1;
            watch.way = WatchWay::Polled;
        } else {
            AddFileWatch();
        }
    }
    watch.seen = Look();
    return watch.way;
}

void StopChangeWatch() {
    if (watch.fd >= 0) close(watch.fd);
    watch = Watch{};
    duePath.clear();
}

void StartChangeWatchLater(const std::string& hostPath) {
    StopChangeWatch();
    duePath = hostPath;
    dueBaseline = LookAt(hostPath, false);
}

bool ChangeWatchDue() { return !duePath.empty(); }

void StartDueChangeWatch() {
    if (duePath.empty()) return;
    const std::string path = duePath;
    StartChangeWatch(path);
    // A save that came between the asking and now is a change still to be told.
    if (Differs(dueBaseline, watch.seen)) {
        watch.seen = dueBaseline;
        watch.pending = true;
    }
}

WatchWay ChangeWatchWay() { return watch.way; }

int ChangeWatchFd() { return watch.way == WatchWay::Notified ? watch.fd : -1; }

int ChangeWatchTimeoutMs() { return watch.way == WatchWay::Polled ? ChangePollMs : -1; }

bool ChangeWatchPending() { return watch.pending; }

bool TakeChange() {
    if (watch.way == WatchWay::None) return false;
    const bool pending = watch.pending;
    watch.pending = false;
    if (watch.way == WatchWay::Notified && !DrainEvents() && !pending) return false;
    const Seen now = Look();
    if (!Differs(watch.seen, now)) return false;
    watch.seen = now;
    return true;
}

void NoteOwnChange(bool counted, std::uint64_t counter) {
    if (watch.way == WatchWay::None) return;
    // The kernel's news of this save is taken in now, so that it wakes nobody. A counter
    // that moved by more than this save tells of another run's save too: that one is
    // kept pending for the next key wait.
    if (watch.way == WatchWay::Notified) DrainEvents();
    const Seen now = Look();
    const bool onlyThisSave = counted && watch.seen.counterKnown && counter == watch.seen.counter + 1;
    if (!counted || onlyThisSave)
        watch.seen = now;
    else
        watch.pending = true;
}

void ResetChangeWatchForTest() {
    StopChangeWatch();
    SetChangeCounterFile(-1);
}
