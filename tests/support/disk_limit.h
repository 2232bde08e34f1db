#pragma once
// A full disk for one test: a limit on the size of every file the process writes
// (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past it fails with EFBIG, which
// the DOS services report as the disk being full. Lifted, and the signal as it was,
// when the DiskLimit goes.

#include <sys/resource.h>

#include <csignal>

namespace bt {

// Files may grow to at most `bytes` (RLIM_INFINITY: no limit); for a callback that
// makes room while a test's DiskLimit is in force.
void SetFileSizeLimit(rlim_t bytes);

class DiskLimit {
public:
    DiskLimit();
    explicit DiskLimit(rlim_t bytes) : DiskLimit() { Set(bytes); }
    ~DiskLimit();
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

    void Set(rlim_t bytes) { SetFileSizeLimit(bytes); }
    void Lift() { SetFileSizeLimit(RLIM_INFINITY); }

private:
    struct sigaction previous_ {};
};

}  // namespace bt

using bt::DiskLimit;
using bt::SetFileSizeLimit;
