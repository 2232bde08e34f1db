#include "platform/files/file_lock.h"

#include "platform/files/change_counter.h"
#include "platform/files/dos_paths.h"
#include "platform/host/regular_file.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owned here for the whole run. The signal path reads them, so they are plain ints.
int fileFd = -1;          // the joined file: the in-use lock and every range
bool fileWritable = false;
DosError fileRefused = DosError::None;   // why it is not open for writing
dev_t fileDev = 0;                       // which file it is
ino_t fileIno = 0;
std::string fileHost;         // the host path it was joined by
std::int64_t fileBytes = 0;   // its size when the path was looked at after the lock
int replacementFd = -1;   // a copy about to take the file's name, locked for sole use
int companionFd = -1;     // NAME.LCK
bool companionWritable = false;
volatile int slot = -1;   // this run's slot, -1 for none
long heldRecord = -1;
char slotText[SlotBytes]; // what this run's slot holds
std::int64_t since = 0;   // when this run first joined a file
char blankSlot[SlotBytes];

constexpr char Magic[] = "BRANTOK LOCKS 1\n";
constexpr int MagicBytes = 16;

enum class Try { Locked, Busy, Failed };

Try SetLock(int fd, short type, std::int64_t start, std::int64_t length, bool wait = false) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return Try::Locked;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EACCES ? Try::Busy : Try::Failed;
    }
}

void Unlock(int fd, std::int64_t start, std::int64_t length) {
    if (fd >= 0) (void)SetLock(fd, F_UNLCK, start, length);
}

// True when another open file description holds a lock a write lock there would meet.
bool LockedByOther(int fd, std::int64_t start, std::int64_t length) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the name still leads to the joined file.
bool StillNamed(const std::string& path) {
    struct stat named;
    return fileFd >= 0 && stat(path.c_str(), &named) == 0 && named.st_dev == fileDev && named.st_ino == fileIno;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::int64_t SlotAt(int index) { return CompanionHeaderBytes + std::int64_t{index} * SlotBytes; }

// Host and account texts go into messages on the terminal: printable bytes only, no blank.
std::string Field(std::string text, std::size_t width) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    if (text.size() > width) text.resize(width);
    return text;
}

// The slot's fields, each padded to its width, without the formatting machinery of
// printf (the start pays for every page it brings in).
void PutField(char*& at, std::string_view text, std::size_t width) {
    const std::size_t n = std::min(text.size(), width);
    std::memcpy(at, text.data(), n);
    at += width + 1;   // the blanks are there already
}

void FillSlotText(long record) {
    if (since == 0) since = static_cast<std::int64_t>(time(nullptr));
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::memset(slotText, ' ', sizeof slotText);
    char* at = slotText;
    PutField(at, std::to_string(static_cast<long>(getpid())), 10);
    PutField(at, Field(host, 48), 48);
    PutField(at, std::to_string(static_cast<unsigned long>(getuid())), 10);
    PutField(at, std::to_string(since), 20);
    PutField(at, record < 0 ? std::string("-") : std::to_string(record), 8);
    slotText[SlotBytes - 1] = '\n';
}

void WriteSlot() {
    if (companionFd >= 0 && slot >= 0) (void)!pwrite(companionFd, slotText, SlotBytes, SlotAt(slot));
}

bool ParseSlot(const char* bytes, LockHolder& holder) {
    std::string fields[5];
    int n = 0;
    std::string current;
    for (int i = 0; i < SlotBytes && n < 5; ++i) {
        const char c = bytes[i];
        if (c == ' ' || c == '\n' || c == '\0') {
            if (!current.empty()) fields[n++] = current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (n < 5) return false;
    char* end = nullptr;
    holder.pid = std::strtol(fields[0].c_str(), &end, 10);
    if (*end != '\0' || holder.pid <= 0) return false;
    holder.host = Field(fields[1], 48);
    holder.uid = std::strtol(fields[2].c_str(), &end, 10);
    if (*end != '\0') holder.uid = -1;
    holder.since = std::strtoll(fields[3].c_str(), &end, 10);
    if (*end != '\0' || holder.since < 0) holder.since = 0;
    holder.record = fields[4] == "-" ? -1 : std::strtol(fields[4].c_str(), nullptr, 10);
    return true;
}

std::vector<LockHolder> LockedSlots(int fd) {
    std::vector<LockHolder> runs;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return runs;
    for (int i = 0; i < MaxSlots && SlotAt(i) + SlotBytes <= st.st_size; ++i) {
        if (!LockedByOther(fd, SlotAt(i), SlotBytes)) continue;
        char bytes[SlotBytes];
        LockHolder holder;
        if (pread(fd, bytes, SlotBytes, SlotAt(i)) == SlotBytes) (void)ParseSlot(bytes, holder);
        runs.push_back(holder);
    }
    return runs;
}

void WriteHeader(int fd) {
    char header[CompanionHeaderBytes];
    std::memset(header, ' ', sizeof header);
    std::memcpy(header, Magic, MagicBytes);
    std::memset(header + ChangeCounterOffset, 0, 8);
    header[CompanionHeaderBytes - 1] = '\n';
    (void)!pwrite(fd, header, sizeof header, 0);
}

// A companion this program would have made: a plain file with one name, of this user,
// of the database's owner or of root, that is empty, holds the header (`headerThere`), or
// holds the one line ("pid host") an earlier version of the program wrote. `st` is its
// status.
bool CompanionIsOurs(int fd, const struct stat& st, const struct stat& database, bool& headerThere) {
    headerThere = false;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    if (st.st_uid != database.st_uid && st.st_uid != 0 && st.st_uid != geteuid()) return false;
    char head[MagicBytes] = {};
    const ssize_t n = pread(fd, head, sizeof head, 0);
    if (n <= 0) return true;
    headerThere = n == MagicBytes && std::memcmp(head, Magic, MagicBytes) == 0;
    if (headerThere) return true;
    if (st.st_size > 300 || head[0] < '1' || head[0] > '9') return false;
    char old[301] = {};
    if (pread(fd, old, 300, 0) <= 0) return false;
    for (const char* c = old; *c != '\0'; ++c)
        if (*c != '\n' && *c != ' ' && (*c < 0x21 || *c > 0x7E)) return false;
    return true;
}

// Opens (a writer: or makes) the companion and takes a slot. False when the one in place
// is not ours.
bool JoinCompanion(const std::string& path, const struct stat& database) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A run that may only read the database still takes a slot in a companion that
        // it may write; it never makes one.
        bool writable = true;
        // Anything but a plain file in its place (a symbolic link, a FIFO, a device) is not
        // ours, and is never opened.
        struct stat st {};
        int fd = OpenRegularFile(path, O_RDWR | O_NOFOLLOW, 0666, &st);
        if (fd < 0 && (errno == ELOOP || (st.st_mode != 0 && !S_ISREG(st.st_mode)))) return false;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            writable = false;
            fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, 0666, &st);
        }
        if (fd < 0 && errno == ELOOP) return false;   // a symbolic link put in its place
        bool made = false;
        if (fd < 0 && errno == ENOENT && fileWritable) {
            // Made with the database's mode, so that every clerk who may write the
            // database may take a slot.
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                      database.st_mode & 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd >= 0) {
                (void)!fchown(fd, static_cast<uid_t>(-1), database.st_gid);
                (void)!fchmod(fd, database.st_mode & 0666);
                writable = true;
                made = true;   // ours, and empty
            }
        }
        if (fd < 0) return true;   // none, and none can be made: in without a slot
        bool headerThere = false;
        if (!made && !CompanionIsOurs(fd, st, database, headerThere)) {
            close(fd);
            return false;
        }
        if (writable && !headerThere) {
            // The header is written once, by whoever finds it missing, under its lock; once
            // there it never goes, so a run that finds it needs no lock to be sure.
            if (SetLock(fd, F_WRLCK, 0, CompanionHeaderBytes, true) == Try::Locked) {
                char head[MagicBytes] = {};
                if (pread(fd, head, sizeof head, 0) != MagicBytes || std::memcmp(head, Magic, MagicBytes) != 0) {
                    if (ftruncate(fd, 0) == 0) WriteHeader(fd);
                }
                Unlock(fd, 0, CompanionHeaderBytes);
            }
        }
        if (writable) {
            FillSlotText(-1);
            for (int i = 0; i < MaxSlots; ++i) {
                if (SetLock(fd, F_WRLCK, SlotAt(i), SlotBytes) != Try::Locked) continue;
                companionFd = fd;
                slot = i;
                WriteSlot();
                break;
            }
        }
        companionFd = fd;
        companionWritable = writable;
        SetChangeCounterFile(fd);
        return true;
    }
    return true;
}

}  // namespace

std::string LockCompanionPath(const std::string& hostPath) { return HostSibling(HostRealPath(hostPath), ".LCK"); }

JoinOutcome JoinFile(std::string_view dosName) {
    const ResolvedName r = ResolveDosName(dosName);
    if (r.problem != DosNameProblem::None) return JoinOutcome::Missing;
    const std::string& host = r.host;
    // The look before the opening: what resolving the name saw.
    struct stat named;
    const struct stat* look = StatResolved(r, named) ? &named : nullptr;
    if (fileFd >= 0 && look && named.st_dev == fileDev && named.st_ino == fileIno) return JoinOutcome::Joined;
    ReleaseFileLock();
    if (!look) return JoinOutcome::Missing;
    for (int attempt = 0; attempt < 20; ++attempt) {
        bool writable = true;
        DosError refused = DosError::None;
        struct stat st;
        int fd = OpenRegularFile(host, O_RDWR, 0666, &st, look);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            refused = DosCodeForErrno(errno, host);
            writable = false;
            fd = OpenRegularFile(host, O_RDONLY, 0666, &st, look);
        }
        if (fd < 0) return errno == ENOENT ? JoinOutcome::Missing : JoinOutcome::Unopened;
        const bool injected = Platform.FileFault && Platform.FileFault(FileOp::Lock, host.c_str()) != DosError::None;
        const Try t = injected ? Try::Failed : SetLock(fd, F_RDLCK, InUseLock, 1);
        if (t != Try::Locked) {
            close(fd);
            return t == Try::Busy ? JoinOutcome::Replacing : JoinOutcome::NoLocks;
        }
        // The one look after the lock: a CleanUp or import may have renamed a new file
        // over the name meanwhile, which is then opened in its turn.
        look = stat(host.c_str(), &named) == 0 ? &named : nullptr;
        if (!look || !SameFile(named, st)) {
            close(fd);
            continue;
        }
        fileFd = fd;
        fileWritable = writable;
        fileRefused = refused;
        fileDev = st.st_dev;
        fileIno = st.st_ino;
        fileHost = host;
        fileBytes = named.st_size;
        // The companion lies beside the real file; a name that is no symbolic link is
        // beside it already, whatever its directories are.
        const bool link = !r.looked || S_ISLNK(r.status.st_mode);
        const std::string companion = link ? LockCompanionPath(host) : HostSibling(host, ".LCK");
        return JoinCompanion(companion, st) ? JoinOutcome::Joined : JoinOutcome::NotOurs;
    }
    return JoinOutcome::Replacing;
}

OpenedFile JoinedFile() {
    if (fileFd < 0) return {};
    return {fileFd, fileHost, fileBytes, fileWritable, fileRefused};
}

bool JoinedForWriting() { return fileFd >= 0 && fileWritable; }
bool FileLockHeld() { return fileFd >= 0; }

std::vector<LockHolder> OtherRuns(const std::string& hostPath, bool& unnamedRun) {
    unnamedRun = false;
    int fd = fileFd;
    int companion = companionFd;
    const bool own = StillNamed(hostPath);
    if (!own) {
        fd = OpenRegularFile(hostPath, O_RDONLY);
        companion = OpenRegularFile(LockCompanionPath(hostPath), O_RDONLY | O_NOFOLLOW);
    }
    std::vector<LockHolder> runs = LockedSlots(companion);
    // A run in the file holds the in-use lock; one beside the named runs cannot be told
    // apart from them (fcntl counts no holders), so it shows only when none is named.
    if (runs.empty() && fd >= 0) unnamedRun = LockedByOther(fd, InUseLock, 1);
    if (!own) {
        if (fd >= 0) close(fd);
        if (companion >= 0) close(companion);
    }
    return runs;
}

bool TakeSoleUse() {
    if (fileFd < 0) return true;   // no locks on this file system: the user chose to be alone
    return SetLock(fileFd, F_WRLCK, InUseLock, 1) == Try::Locked;
}

void EndSoleUse() {
    if (fileFd >= 0) (void)SetLock(fileFd, F_RDLCK, InUseLock, 1);
}

bool LockRecord(long record, LockHolder& holder) {
    UnlockRecord();
    holder = LockHolder{};
    if (fileFd < 0 || !fileWritable || record < 0) return true;
    if (slot >= 0) {
        FillSlotText(record);
        WriteSlot();
    }
    if (SetLock(fileFd, F_WRLCK, RecordLockBase + record, 1) == Try::Busy) {
        if (slot >= 0) {
            FillSlotText(-1);
            WriteSlot();
        }
        for (const LockHolder& run : LockedSlots(companionFd))
            if (run.record == record) holder = run;
        return false;
    }
    heldRecord = record;
    return true;
}

void UnlockRecord() {
    if (heldRecord < 0) return;
    Unlock(fileFd, RecordLockBase + heldRecord, 1);
    heldRecord = -1;
    if (slot >= 0) {
        FillSlotText(-1);
        WriteSlot();
    }
}

void HoldRange(std::int64_t offset, bool shared) {
    if (fileFd >= 0) (void)SetLock(fileFd, shared || !fileWritable ? F_RDLCK : F_WRLCK, offset, 1, true);
}

void ReleaseRange(std::int64_t offset) { Unlock(fileFd, offset, 1); }

bool LockReplacement(int fd) {
    CloseFd(replacementFd);
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return false;
    // A descriptor of its own shares the open file description, so the lock survives the
    // caller's close of fd.
    if (SetLock(own, F_WRLCK, InUseLock, 1) != Try::Locked) {
        close(own);
        return false;
    }
    replacementFd = own;
    return true;
}

void ReleaseReplacedLock() {
    if (replacementFd < 0) return;
    CloseFd(fileFd);
    fileFd = replacementFd;
    fileWritable = true;
    fileRefused = DosError::None;
    replacementFd = -1;
    struct stat st;
    if (fstat(fileFd, &st) == 0) {
        fileDev = st.st_dev;
        fileIno = st.st_ino;
        fileBytes = st.st_size;
    }
    EndSoleUse();
}

void ReleaseFileLock() {
    UnlockRecord();
    CloseFd(replacementFd);
    CloseFd(fileFd);
    fileWritable = false;
    fileRefused = DosError::None;
    fileDev = 0;
    fileIno = 0;
    fileHost.clear();
    fileBytes = 0;
    if (companionFd >= 0 && slot >= 0) {
        (void)!pwrite(companionFd, blankSlot, SlotBytes, SlotAt(slot));
        Unlock(companionFd, SlotAt(slot), SlotBytes);
    }
    slot = -1;
    SetChangeCounterFile(-1);
    CloseFd(companionFd);
    companionWritable = false;
}

void ReleaseFileLockFromSignal() {
    // pwrite, fcntl and close only; the blank slot was made before any signal could come.
    const int fd = companionFd;
    const int index = slot;
    if (fd >= 0 && index >= 0) {
        (void)!pwrite(fd, blankSlot, SlotBytes, SlotAt(index));
        struct flock lock {};
        lock.l_type = F_UNLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = static_cast<off_t>(SlotAt(index));
        lock.l_len = SlotBytes;
        (void)fcntl(fd, F_OFD_SETLK, &lock);
    }
}

void ResetFileLockForTest() {
    ReleaseFileLock();
    since = 0;
}

namespace {

// The cleared slot, ready before main.
struct BlankSlotMaker {
    BlankSlotMaker() {
        std::memset(blankSlot, ' ', sizeof blankSlot);
        blankSlot[SlotBytes - 1] = '\n';
    }
} blankSlotMaker;

}  // namespace
