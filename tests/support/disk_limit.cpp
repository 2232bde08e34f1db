/*
 * Makes writes fail past a chosen file size by lowering only the soft limit, which can be raised
 * again, and finally restores SIGXFSZ's earlier action.
 */
#include "support/disk_limit.h"

#include <gtest/gtest.h>

namespace bt {

void SetFileSizeLimit(rlim_t bytes) {
    const struct rlimit limit{bytes, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit(RLIMIT_FSIZE) failed";
}

DiskLimit::DiskLimit() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_);
}

DiskLimit::~DiskLimit() {
    Lift();
    sigaction(SIGXFSZ, &previous_, nullptr);
}

}  // namespace bt
