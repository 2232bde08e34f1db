#include "platform/files/dos.h"

#include "platform/console/console.h"
#include "platform/files/dos_paths.h"
#include "platform/host/regular_file.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

DosError pending = DosError::None;
bool skipCommits = false;

// Every descriptor the services hold open, and whether it was written since it was
// opened: the disk reset commits those.
struct OpenFd {
    int fd;
    bool written;
};
std::vector<OpenFd> openFds;

void Fail(DosError code) { pending = code; }

void Track(int fd, bool written) { openFds.push_back({fd, written}); }
void Untrack(int fd) {
    openFds.erase(std::remove_if(openFds.begin(), openFds.end(), [fd](const OpenFd& o) { return o.fd == fd; }),
                  openFds.end());
}
void MarkWritten(int fd) {
    for (OpenFd& o : openFds)
        if (o.fd == fd) o.written = true;
}

// A fault injected by a test: the operation fails with it and does nothing.
bool Faulted(FileOp op, const std::string& host) {
    if (!Platform.FileFault) return false;
    const DosError code = Platform.FileFault(op, host.c_str());
    if (code == DosError::None) return false;
    Fail(code);
    return true;
}

// The DOS code for a name that has no host path.
DosError ProblemCode(DosNameProblem problem, bool creating) {
    if (problem == DosNameProblem::InvalidDrive) return DosError::InvalidDrive;
    return creating ? DosError::PathNotFound : DosError::FileNotFound;
}

// Every step below that goes to the file system may block on slow storage (a network
// disk): each first lets the screen catch up (ConBeforeSlowStep).
bool Commit(int fd) {
    if (skipCommits) return true;
    ConBeforeSlowStep();
    return fsync(fd) == 0;
}

// Commits a directory's entries (a rename or a new name in it).
void CommitDirectory(const std::string& hostPath) {
    if (skipCommits) return;
    ConBeforeSlowStep();
    const int dir = open(HostParent(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// Opens a host file that must be a regular file (a directory, device or pipe there is
// access denied). -1 with the pending error set when it cannot be.
// `size`, when given, receives the file's size.
// `looked`, when given, is the host path's status just taken (OpenRegularFile).
int OpenRegular(const std::string& host, int flags, std::int64_t* size = nullptr, const struct stat* looked = nullptr) {
    ConBeforeSlowStep();
    struct stat st{};
    const int fd = OpenRegularFile(host, flags, 0666, &st, looked);
    if (fd < 0) {
        Fail(DosCodeForErrno(errno, host));
        return -1;
    }
    if (size) *size = st.st_size;
    return fd;
}

// Closes a descriptor, committing it first when it was written. False (with the pending
// error set, the descriptor still open) when the commit failed.
bool CloseFd(int& fd, bool& written) {
    if (written && !Commit(fd)) {
        Fail(DosCodeForErrno(errno, {}));
        return false;
    }
    Untrack(fd);
    const int result = close(fd);
    fd = -1;
    written = false;
    if (result != 0 && errno != EINTR) {
        Fail(DosCodeForErrno(errno, {}));
        return false;
    }
    return true;
}

// Closes a descriptor before it is opened again: a failed commit leaves its error
// pending, but the descriptor goes all the same.
void CloseBeforeReopen(int& fd, bool& written) {
    if (CloseFd(fd, written)) return;
    if (fd < 0) return;
    Untrack(fd);
    close(fd);
    fd = -1;
    written = false;
}

bool WriteAll(int fd, const char* bytes, std::size_t size, off_t at, bool positioned) {
    ConBeforeSlowStep();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = positioned ? pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done))
                                     : write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t CapFree(const struct statvfs& vfs) {
    const unsigned long long bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
    return bytes > 2147483647ULL ? 2147483647 : static_cast<std::int64_t>(bytes);
}

}  // namespace

// ---- The copy of a file --------------------------------------------------------------

namespace {

void Unmap(FileImage& image) {
    if (image.data) munmap(image.data, image.capacity);
    image.data = nullptr;
    image.size = image.capacity = 0;
}

// Room for `bytes`; false when the system has none (the file is then read from the disk).
// Fresh memory costs the most of reading a file, so the room is the file's size; growing
// moves the pages, it copies nothing.
bool Reserve(FileImage& image, std::size_t bytes) {
    if (bytes <= image.capacity) return true;
    const std::size_t page = 4096;
    const std::size_t capacity = (bytes + page - 1) / page * page;
    void* data = image.data ? mremap(image.data, image.capacity, capacity, MREMAP_MAYMOVE)
                            : mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED) return false;
    image.data = static_cast<char*>(data);
    image.capacity = capacity;
    return true;
}

}  // namespace

FileImage::FileImage(FileImage&& other) noexcept : data(other.data), size(other.size), capacity(other.capacity) {
    other.data = nullptr;
    other.size = other.capacity = 0;
}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    if (this != &other) {
        Unmap(*this);
        data = other.data;
        size = other.size;
        capacity = other.capacity;
        other.data = nullptr;
        other.size = other.capacity = 0;
    }
    return *this;
}

FileImage::~FileImage() { Unmap(*this); }

// ---- Files of records -----------------------------------------------------------------

std::uint8_t FileMode = FileModeReadWrite;

void DosAssign(RecordFile& f, std::string_view dosName) { f.name = std::string(dosName); }

namespace {

// Forgets what memory holds of the file (the memory itself stays for the next opening).
void DropImage(RecordFile& f) {
    f.image.size = 0;
    f.imaged = false;
    f.imageTried = false;
    f.ahead.size = 0;
    f.aheadAt = 0;
    f.readEnd = 0;
    f.scattered = 0;
}

// The record file takes fd as its descriptor, at record 0.
void TakeRecordFile(RecordFile& f, int recordSize, int fd, bool written) {
    f.fd = fd;
    f.recordSize = recordSize > 0 ? recordSize : 128;
    f.position = 0;
    f.written = written;
    Track(fd, written);
}

// flags: O_RDWR, with O_CREAT (and O_TRUNC) for a file that may be made.
void OpenRecordFile(RecordFile& f, int recordSize, int flags) {
    const bool create = (flags & O_CREAT) != 0;
    if (DosIsOpen(f)) CloseBeforeReopen(f.fd, f.written);
    DropImage(f);
    if (f.name.empty()) {
        Fail(DosError::FileNotAssigned);
        return;
    }
    const ResolvedName r = ResolveDosName(f.name);
    f.host = r.host;
    if (Faulted(create ? FileOp::Create : FileOp::Open, f.host)) return;
    if (r.problem != DosNameProblem::None) {
        Fail(ProblemCode(r.problem, create));
        return;
    }
    // An existing file opens to look only when the program is in its read-only mode.
    if (!create && FileMode == FileModeReadOnly) flags = (flags & ~O_ACCMODE) | O_RDONLY;
    // What resolving the name saw is the look before the opening.
    struct stat looked;
    const bool there = StatResolved(r, looked);
    const int fd = OpenRegular(f.host, flags, &f.bytes, there ? &looked : nullptr);
    if (fd < 0) return;
    TakeRecordFile(f, recordSize, fd, create);
    if (create) CommitDirectory(f.host);
}

// Reads the whole file into its copy in large blocks, once per opening. A file that is
// too large, or that cannot be read whole, stays without a copy (and without a pending
// error): its records are then read one by one, each failing on its own.
void TakeImage(RecordFile& f) {
    if (f.imaged || f.imageTried) return;
    f.imageTried = true;
    if (f.bytes < 0 || f.bytes > RecordFileImageLimit) return;
    const auto size = static_cast<std::size_t>(f.bytes);
    if (!Reserve(f.image, size)) return;
    ConBeforeSlowStep();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(f.fd, f.image.data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done != size) return;
    f.image.size = size;
    f.imaged = true;
}

}  // namespace

std::span<char> DosBlockToLend(RecordFile& f) {
    f.ahead.size = 0;
    if (!Reserve(f.ahead, ReadAheadBytes)) return {};
    return {f.ahead.data, f.ahead.capacity};
}

namespace {

// Reads a block ahead from `at`, whole records of it; false (with no error pending) when
// it cannot be read.
bool ReadAhead(RecordFile& f, std::int64_t at) {
    f.ahead.size = 0;
    f.aheadAt = at;
    const auto record = static_cast<std::size_t>(f.recordSize);
    const std::size_t block = std::max(ReadAheadBytes / record, std::size_t{1}) * record;
    const std::size_t size = static_cast<std::size_t>(std::clamp<std::int64_t>(f.bytes - at, 0, static_cast<std::int64_t>(block)));
    if (size == 0 || !Reserve(f.ahead, block)) return false;
    ConBeforeSlowStep();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(f.fd, f.ahead.data + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    f.ahead.size = done;
    return true;
}

bool AheadHolds(const RecordFile& f, std::int64_t at, std::int64_t size) {
    return at >= f.aheadAt && at + size <= f.aheadAt + static_cast<std::int64_t>(f.ahead.size);
}

// The bytes a write changed, into what memory holds of the file.
void KeepAheadExact(RecordFile& f, std::int64_t at, const char* bytes, std::int64_t size) {
    const std::int64_t from = std::max(at, f.aheadAt);
    const std::int64_t to = std::min(at + size, f.aheadAt + static_cast<std::int64_t>(f.ahead.size));
    if (from < to) std::memcpy(f.ahead.data + (from - f.aheadAt), bytes + (from - at), static_cast<std::size_t>(to - from));
}

// One record from the disk, for a file without a copy.
void ReadRecordFromDisk(RecordFile& f, char* bytes) {
    const auto size = static_cast<std::size_t>(f.recordSize);
    const off_t at = static_cast<off_t>(f.position * f.recordSize);
    ConBeforeSlowStep();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(f.fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(DosCodeForErrno(errno, f.host));
        if (n == 0) return Fail(DosError::DiskRead);   // past the end, or a partial record
        done += static_cast<std::size_t>(n);
    }
    ++f.position;
}

}  // namespace

void DosReset(RecordFile& f, int recordSize) { OpenRecordFile(f, recordSize, O_RDWR); }

void DosResetOpen(RecordFile& f, int recordSize, const OpenedFile& file) {
    const bool forWriting = FileMode != FileModeReadOnly;
    // Writing asked of a file the user may only read fails as DosReset would meet it; a
    // file open otherwise than asked is opened by its name.
    const bool refused = file.fd >= 0 && forWriting && !file.writable && file.refused != DosError::None;
    if (!refused && (file.fd < 0 || file.writable != forWriting)) return DosReset(f, recordSize);
    if (DosIsOpen(f)) CloseBeforeReopen(f.fd, f.written);
    DropImage(f);
    f.host = file.host;
    if (Faulted(FileOp::Open, f.host)) return;
    if (refused) return Fail(file.refused);
    // A descriptor of its own on the same open file description: closing it never lets
    // the description's locks go.
    const int fd = fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Fail(DosCodeForErrno(errno, f.host));
    f.bytes = file.bytes;
    TakeRecordFile(f, recordSize, fd, false);
}
void DosRewrite(RecordFile& f, int recordSize) { OpenRecordFile(f, recordSize, O_RDWR | O_CREAT | O_TRUNC); }
void DosCreateNew(RecordFile& f, int recordSize) { OpenRecordFile(f, recordSize, O_RDWR | O_CREAT); }

void DosReadWhole(RecordFile& f) {
    if (!DosIsOpen(f)) return;
    DropImage(f);
    struct stat st;
    if (fstat(f.fd, &st) == 0) f.bytes = st.st_size;
    TakeImage(f);
}

void DosSeek(RecordFile& f, std::int64_t record) {
    if (Faulted(FileOp::Seek, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    if (record < 0) return Fail(DosError::DiskRead);
    f.position = record;
}

namespace {

// One record at the position into `bytes`, its fault already asked about.
void ReadOneRecord(RecordFile& f, char* bytes) {
    const auto size = static_cast<std::int64_t>(f.recordSize);
    const std::int64_t at = f.position * size;
    if (!f.imaged) {
        const bool inOrder = at == f.readEnd;
        f.readEnd = at + size;
        if (AheadHolds(f, at, size) || (inOrder && ReadAhead(f, at) && AheadHolds(f, at, size))) {
            std::memcpy(bytes, f.ahead.data + (at - f.aheadAt), static_cast<std::size_t>(size));
            ++f.position;
            return;
        }
        if (!inOrder && ++f.scattered >= ScatteredReadsBeforeImage) TakeImage(f);
        if (!f.imaged) return ReadRecordFromDisk(f, bytes);
    }
    const auto held = static_cast<std::int64_t>(f.image.size);
    // Past the end, or a partial record: what there is arrives, as a short read leaves it.
    const std::int64_t available = std::clamp<std::int64_t>(held - at, 0, size);
    if (available > 0) std::memcpy(bytes, f.image.data + at, static_cast<std::size_t>(available));
    if (available < size) return Fail(DosError::DiskRead);
    ++f.position;
}

// The whole records memory holds from the position on, at most `most` of them and none
// past the file's last whole record: their bytes, their count in `held`. Null where memory
// does not hold the record at the position (its read then goes as DosRead's does).
const char* HeldRecords(RecordFile& f, std::int64_t most, std::int64_t& held) {
    const auto size = static_cast<std::int64_t>(f.recordSize);
    const std::int64_t at = f.position * size;
    const std::int64_t wanted = std::min(f.bytes / size, f.position + most) * size;
    const char* data = f.image.data;
    std::int64_t from = 0;
    std::int64_t to = static_cast<std::int64_t>(f.image.size);
    if (!f.imaged) {
        if (!AheadHolds(f, at, size) && !(at == f.readEnd && ReadAhead(f, at) && AheadHolds(f, at, size))) return nullptr;
        data = f.ahead.data;
        from = f.aheadAt;
        to = f.aheadAt + static_cast<std::int64_t>(f.ahead.size);
    }
    held = (std::min(to, wanted) - at) / size;
    return held > 0 ? data + (at - from) : nullptr;
}

}  // namespace

void DosRead(RecordFile& f, void* buffer) {
    if (Faulted(FileOp::Read, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    ReadOneRecord(f, static_cast<char*>(buffer));
}

std::int64_t DosReadEach(RecordFile& f, std::int64_t most, void (*visit)(const char*, std::int64_t, void*),
                         void* context, char* last) {
    if (!DosIsOpen(f)) {
        Fail(DosError::FileNotOpen);
        return 0;
    }
    const auto size = static_cast<std::int64_t>(f.recordSize);
    std::string own;   // a record the memory does not hold, read from the disk
    std::int64_t done = 0;
    const char* lastBytes = nullptr;
    // Every way out hands over the last record's bytes while they are still there.
    const auto handOver = [&] {
        if (last != nullptr && lastBytes != nullptr) std::memcpy(last, lastBytes, static_cast<std::size_t>(size));
        lastBytes = nullptr;
        return done;
    };
    while (done < most && !DosEof(f)) {
        std::int64_t held = 0;
        const char* bytes = HeldRecords(f, most - done, held);
        if (!bytes) {
            if (Faulted(FileOp::Read, f.host)) return handOver();
            own.resize(static_cast<std::size_t>(size));
            const std::int64_t at = f.position;
            ReadOneRecord(f, own.data());
            if (f.position == at) return handOver();   // it failed
            visit(own.data(), 1, context);
            ++done;
            lastBytes = own.data();
            handOver();   // `own` is read again
            continue;
        }
        // Faults are injected record by record: with them, a record a visit.
        const std::int64_t run = Platform.FileFault != nullptr ? 1 : held;
        for (std::int64_t k = 0; k < held; k += run, bytes += run * size) {
            if (Faulted(FileOp::Read, f.host)) return handOver();
            f.position += run;
            if (!f.imaged) f.readEnd = f.position * size;
            visit(bytes, run, context);
            done += run;
            lastBytes = bytes + (run - 1) * size;
        }
        // The next round may read another block over these bytes.
        handOver();
    }
    return handOver();
}

void DosWrite(RecordFile& f, const void* buffer) {
    if (Faulted(FileOp::Write, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    const std::int64_t before = f.bytes;
    const off_t at = static_cast<off_t>(f.position * f.recordSize);
    const auto size = static_cast<std::size_t>(f.recordSize);
    f.written = true;
    MarkWritten(f.fd);
    if (!WriteAll(f.fd, static_cast<const char*>(buffer), size, at, true)) {
        const int error = errno;
        // An append that did not fit leaves no partial record behind.
        if (at >= before) (void)ftruncate(f.fd, static_cast<off_t>(before));
        struct stat st;
        if (fstat(f.fd, &st) == 0) f.bytes = st.st_size;
        // What reached the disk of a failed write is not known: the copy is taken again.
        DropImage(f);
        return Fail(DosCodeForErrno(error, f.host));
    }
    f.bytes = std::max<std::int64_t>(f.bytes, static_cast<std::int64_t>(at) + f.recordSize);
    if (f.imaged) {
        // A write past the end leaves a gap of zeros in the file, and so in the copy.
        const std::size_t end = static_cast<std::size_t>(at) + size;
        if (end > f.image.size) {
            if (Reserve(f.image, end)) {
                std::memset(f.image.data + f.image.size, 0, end - f.image.size);
                f.image.size = end;
            } else {
                DropImage(f);
            }
        }
        if (f.imaged) std::memcpy(f.image.data + at, buffer, size);
    }
    KeepAheadExact(f, at, static_cast<const char*>(buffer), static_cast<std::int64_t>(size));
    ++f.position;
}

std::int64_t DosFileSize(RecordFile& f) {
    if (!DosIsOpen(f)) {
        Fail(DosError::FileNotOpen);
        return 0;
    }
    struct stat st;
    if (fstat(f.fd, &st) != 0) {
        Fail(DosCodeForErrno(errno, f.host));
        return 0;
    }
    return st.st_size / f.recordSize;
}

bool DosEof(RecordFile& f) {
    if (!DosIsOpen(f)) {
        Fail(DosError::FileNotOpen);
        return true;
    }
    return f.position >= f.bytes / f.recordSize;
}

void DosClose(RecordFile& f) {
    if (Faulted(FileOp::Close, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    if (CloseFd(f.fd, f.written)) DropImage(f);
}

bool DosIsOpen(const RecordFile& f) { return f.fd >= 0; }

// ---- Text files -----------------------------------------------------------------------

void DosAssign(TextFile& f, std::string_view dosName) { f.name = std::string(dosName); }

namespace {

// Writes the gathered output. When the disk takes only part of it, the file keeps the
// whole pieces (up to the last line end that is not beyond `keepAtMost`) and loses the
// rest, which stays gathered for the next try; false then, with the error pending.
bool FlushText(TextFile& f, std::size_t keepAtMost) {
    ConBeforeSlowStep();
    std::size_t done = 0;
    while (done < f.buffer.size()) {
        const ssize_t n = write(f.fd, f.buffer.data() + done, f.buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n == 0 ? ENOSPC : errno;
            std::size_t kept = 0;
            const std::size_t limit = std::min(done, keepAtMost);
            if (limit >= 2) {
                const std::size_t lineEnd = f.buffer.rfind("\r\n", limit - 2);
                if (lineEnd != std::string::npos) kept = lineEnd + 2;
            }
            if (kept != done) (void)ftruncate(f.fd, static_cast<off_t>(f.flushed + static_cast<std::int64_t>(kept)));
            if (kept != done) (void)lseek(f.fd, 0, SEEK_END);
            f.flushed += static_cast<std::int64_t>(kept);
            f.buffer.erase(0, kept);
            Fail(DosCodeForErrno(error, f.host));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    f.flushed += static_cast<std::int64_t>(done);
    f.buffer.clear();
    return true;
}

void ClearTextBuffer(TextFile& f) {
    f.buffer.clear();
    f.taken = 0;
    f.flushed = 0;
    f.atEnd = false;
}

void OpenTextFile(TextFile& f, bool output) {
    if (DosIsOpen(f)) {
        // Output still gathered goes to the file first. When the disk cannot take it the
        // file stays open for output with what is left, its error pending, so that the
        // opening can be tried again without losing a line.
        if (f.forOutput && !f.buffer.empty() && !FlushText(f, f.buffer.size())) return;
        CloseBeforeReopen(f.fd, f.written);
    }
    ClearTextBuffer(f);
    if (f.name.empty()) return Fail(DosError::FileNotAssigned);
    const ResolvedName r = ResolveDosName(f.name);
    f.host = r.host;
    if (Faulted(output ? FileOp::Create : FileOp::Open, f.host)) return;
    if (r.problem != DosNameProblem::None) return Fail(ProblemCode(r.problem, output));
    const int fd = OpenRegular(f.host, output ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
    if (fd < 0) return;
    f.fd = fd;
    f.forOutput = output;
    f.written = output;
    Track(fd, output);
    if (output) CommitDirectory(f.host);
}

// Gathers output, and writes it when a block is full. A block that fails takes this
// piece out of it again, so that the piece is written once when the caller retries.
void WriteTextBytes(TextFile& f, std::string_view bytes, bool lineEnd) {
    if (Faulted(FileOp::Write, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    if (!f.forOutput) return Fail(DosError::NotOpenForOutput);
    const std::size_t before = f.buffer.size();
    f.buffer.append(bytes);
    if (lineEnd) f.buffer += "\r\n";
    if (f.buffer.size() < TextFileBlock) return;
    const std::size_t piece = f.buffer.size() - before;
    if (FlushText(f, before)) return;
    // What was kept of the block was all before this piece.
    f.buffer.resize(f.buffer.size() - piece);
}

// Reads more of an input file into its buffer; false at the end or on an error.
bool FillTextBuffer(TextFile& f) {
    if (f.atEnd) return false;
    if (f.taken > 0) {
        f.buffer.erase(0, f.taken);
        f.taken = 0;
    }
    const std::size_t had = f.buffer.size();
    f.buffer.resize(had + TextFileBlock);
    ConBeforeSlowStep();
    for (;;) {
        const ssize_t n = read(f.fd, f.buffer.data() + had, TextFileBlock);
        if (n < 0 && errno == EINTR) continue;
        f.buffer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            Fail(DosCodeForErrno(errno, f.host));
            f.atEnd = true;
            return false;
        }
        if (n == 0) {
            f.atEnd = true;
            return false;
        }
        return true;
    }
}

}  // namespace

void DosRewrite(TextFile& f) { OpenTextFile(f, true); }
void DosResetText(TextFile& f) { OpenTextFile(f, false); }

void DosWriteText(TextFile& f, std::string_view bytes) { WriteTextBytes(f, bytes, false); }
void DosWriteLine(TextFile& f, std::string_view line) { WriteTextBytes(f, line, true); }

void DosFlush(TextFile& f) {
    if (Faulted(FileOp::Write, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    if (!f.forOutput) return Fail(DosError::NotOpenForOutput);
    if (!f.buffer.empty()) FlushText(f, f.buffer.size());
}

bool DosReadLine(TextFile& f, std::string& line) {
    line.clear();
    if (Faulted(FileOp::Read, f.host)) return false;
    if (!DosIsOpen(f)) {
        Fail(DosError::FileNotOpen);
        return false;
    }
    if (f.forOutput) {
        Fail(DosError::NotOpenForInput);
        return false;
    }
    // Bytes of the unconsumed rest already searched for a line end.
    std::size_t searched = 0;
    for (;;) {
        const std::size_t end = f.buffer.find("\r\n", f.taken + searched);
        if (end != std::string::npos) {
            line.assign(f.buffer, f.taken, end - f.taken);
            f.taken = end + 2;
            return true;
        }
        const std::size_t rest = f.buffer.size() - f.taken;
        searched = rest > 0 ? rest - 1 : 0;   // a CR at the very end may meet its LF
        if (!FillTextBuffer(f)) break;
    }
    if (f.taken == f.buffer.size()) return false;
    line.assign(f.buffer, f.taken, std::string::npos);
    f.buffer.clear();
    f.taken = 0;
    return true;
}

bool DosEof(TextFile& f) {
    if (!DosIsOpen(f)) {
        Fail(DosError::FileNotOpen);
        return true;
    }
    if (f.forOutput) {
        Fail(DosError::NotOpenForInput);
        return true;
    }
    return f.taken == f.buffer.size() && !FillTextBuffer(f);
}

void DosClose(TextFile& f) {
    if (Faulted(FileOp::Close, f.host)) return;
    if (!DosIsOpen(f)) return Fail(DosError::FileNotOpen);
    if (f.forOutput && !f.buffer.empty() && !FlushText(f, f.buffer.size())) return;
    if (CloseFd(f.fd, f.written)) ClearTextBuffer(f);
}

void DosAbandon(TextFile& f) {
    if (!DosIsOpen(f)) return;
    const DosError before = pending;
    if (f.forOutput && !f.buffer.empty()) FlushText(f, f.buffer.size());
    CloseBeforeReopen(f.fd, f.written);
    ClearTextBuffer(f);
    pending = before;
}

bool DosIsOpen(const TextFile& f) { return f.fd >= 0; }

// ---- Names, directories and drives ----------------------------------------------------

void DosErase(std::string_view dosName) {
    const ResolvedName r = ResolveDosName(dosName);
    if (Faulted(FileOp::Erase, r.host)) return;
    if (r.problem != DosNameProblem::None) return Fail(ProblemCode(r.problem, false));
    struct stat st;
    if (lstat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(DosError::AccessDenied);
    if (unlink(r.host.c_str()) != 0) return Fail(DosCodeForErrno(errno, r.host));
    CommitDirectory(r.host);
}

void DosRename(std::string_view fromDosName, std::string_view toDosName) {
    const ResolvedName from = ResolveDosName(fromDosName);
    const ResolvedName to = ResolveDosName(toDosName);
    if (Faulted(FileOp::Rename, from.host)) return;
    if (from.problem != DosNameProblem::None) return Fail(ProblemCode(from.problem, false));
    if (to.problem != DosNameProblem::None) return Fail(ProblemCode(to.problem, true));
    struct stat st;
    const bool replacing = stat(to.host.c_str(), &st) == 0;
    if (replacing && S_ISDIR(st.st_mode)) return Fail(DosError::AccessDenied);
    // The file that takes another's place keeps that file's permissions, so a database
    // shared with a group stays shared after a cleanup.
    if (replacing && S_ISREG(st.st_mode)) chmod(from.host.c_str(), st.st_mode & 07777);
    if (rename(from.host.c_str(), to.host.c_str()) != 0) return Fail(DosCodeForErrno(errno, from.host));
    CommitDirectory(to.host);
    if (HostParent(to.host) != HostParent(from.host)) CommitDirectory(from.host);
}

bool DosFindFirst(std::string_view dosName) {
    struct stat st;
    return StatResolved(ResolveDosName(dosName), st);
}

std::string HostPathIfThere(std::string_view dosName) {
    ResolvedName r = ResolveDosName(dosName);
    struct stat st;
    return StatResolved(r, st) ? std::move(r.host) : std::string();
}

bool DosSameFile(std::string_view a, std::string_view b) {
    struct stat sa;
    struct stat sb;
    return StatResolved(ResolveDosName(a), sa) && StatResolved(ResolveDosName(b), sb) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::int64_t DosFileBytes(std::string_view dosName) {
    struct stat st;
    if (!StatResolved(ResolveDosName(dosName), st) || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

std::int64_t DosDiskFree(int drive) {
    if (drive != 0 && drive != 3) return -1;
    struct statvfs vfs;
    if (statvfs(".", &vfs) != 0) return -1;
    return CapFree(vfs);
}

std::int64_t DosDiskFreeAt(std::string_view dosName) {
    const ResolvedName r = ResolveDosName(dosName);
    if (r.problem == DosNameProblem::InvalidDrive) return -1;
    if (r.problem == DosNameProblem::Wildcard) return DosDiskFree(0);
    std::string place = r.host;
    struct statvfs vfs;
    for (;;) {
        if (statvfs(place.c_str(), &vfs) == 0) return CapFree(vfs);
        const std::string parent = HostParent(place);
        if (parent == place) return -1;
        place = parent;
    }
}

std::int64_t DosDiskFreeOf(const RecordFile& f) {
    struct statvfs vfs;
    if (!DosIsOpen(f) || fstatvfs(f.fd, &vfs) != 0) return DosDiskFreeAt(f.name);
    return CapFree(vfs);
}

int DosCurrentDrive() { return 2; }

std::string DosGetDir(int drive) {
    if (drive != 0 && drive != 3) {
        Fail(DosError::InvalidDrive);
        return {};
    }
    std::vector<char> buffer(PATH_MAX + 1);
    if (!getcwd(buffer.data(), buffer.size())) {
        Fail(DosCodeForErrno(errno, "."));
        return "C:\\";
    }
    std::string dir = std::string("C:") + buffer.data();
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
}

void DosChDir(std::string_view dosPath) {
    const ResolvedName r = ResolveDosName(dosPath);
    if (r.problem == DosNameProblem::InvalidDrive) return Fail(DosError::InvalidDrive);
    if (r.problem != DosNameProblem::None) return Fail(DosError::PathNotFound);
    if (chdir(r.host.c_str()) != 0) {
        const DosError code = DosCodeForErrno(errno, r.host);
        Fail(code == DosError::FileNotFound ? DosError::PathNotFound : code);
    }
}

void DosDiskReset() {
    for (const OpenFd& o : openFds)
        if (o.written) Commit(o.fd);
}

std::string HostPath(std::string_view dosName) { return ResolveDosName(dosName).host; }

std::string HostRealPathOf(std::string_view dosName) {
    const std::string host = HostPath(dosName);
    return host.empty() ? host : HostRealPath(host);
}

void SetDosError(DosError code) { Fail(code); }

bool DosCommitsSkipped() { return skipCommits; }

bool DosFaultInjected(FileOp op, const std::string& hostPath) { return Faulted(op, hostPath); }

DosError DosIoResult() {
    const DosError e = pending;
    pending = DosError::None;
    return e;
}

bool DosErrorPending() { return pending != DosError::None; }

void DosSkipCommitsForBench(bool skip) { skipCommits = skip; }

void ResetDosForTest() {
    for (const OpenFd& o : openFds) close(o.fd);
    openFds.clear();
    pending = DosError::None;
    skipCommits = false;
    FileMode = FileModeReadWrite;
}

bool FileExists(std::string_view name) {
    if (name.find('?') != std::string_view::npos || name.find('*') != std::string_view::npos)
        return false;
    return DosFindFirst(name);
}

int CurrentDrive() { return DosCurrentDrive() + 1; }
