// How soon an EDIT screen shows another run's save, and what an idle run costs while it
// watches for them.
//
//     live_watch BRANTOK [--polled] [--saves N] [--idle SECONDS] [--dir DIRECTORY]
//
// Starts the program on a stock list of 3000 parts (in DIRECTORY, a fresh directory
// under /tmp by default) in a pseudo-terminal of 80 x 25, as bench/launcher.c does, and
// waits for its first complete screen. Then, N times (100 by default), it saves as
// another run saves: under the write range, the record of the highlighted part written
// with a new quantity (every digit of the four changed), then the change counter in
// PARTFILE.LCK advanced.
// Each time is taken from just before the record's write to the last byte of the
// program's repaint that shows the new quantity, read on its terminal. Then the program
// is left alone for SECONDS (60 by default) and its CPU time (/proc/PID/schedstat) and
// the times it was woken (its voluntary context switches) are read before and after.
// --polled sets BRANTOK_NOTIFY=off (the check twice a second instead of the kernel's
// notification). One line of figures is printed; exit status 1 when a repaint did not
// come within 5 seconds.

#include "bench_parts.h"
#include "database/part_record.h"
#include "platform/files/change_counter.h"
#include "platform/files/file_lock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Reads from the terminal until `text` has arrived (searched in what came since the
// call) or `limitMs` pass; returns when the last read ended, or nothing on a timeout.
bool ReadUntil(int fd, const std::string& text, int limitMs, Clock::time_point& lastRead) {
    std::string got;
    const Clock::time_point start = Clock::now();
    for (;;) {
        const int left = limitMs - static_cast<int>(MsSince(start, Clock::now()));
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) continue;
        char buffer[8192];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        lastRead = Clock::now();
        got.append(buffer, static_cast<std::size_t>(n));
        if (got.find(text) != std::string::npos) return true;
    }
}

// The scheduler's figure of CPU time (ns) and the voluntary context switches of a process.
std::pair<unsigned long long, unsigned long long> CpuAndWakes(pid_t pid) {
    unsigned long long cpu = 0, wakes = 0;
    std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
    sched >> cpu;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes = std::strtoull(line.c_str() + 24, nullptr, 10);
    return {cpu, wakes};
}

// The write range of the lock protocol (README, LOCKING), taken (`type` F_WRLCK) or let
// go (F_UNLCK) on the database's descriptor.
bool WriteRange(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = WriteLock;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLKW, &lock) == 0;
}

bool AdvanceCounter(const std::string& lck) {
    const int fd = open(lck.c_str(), O_RDWR);
    if (fd < 0) return false;
    unsigned char bytes[8] = {};
    const bool read = pread(fd, bytes, 8, ChangeCounterOffset) >= 0;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    ++value;
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    const bool ok = read && pwrite(fd, bytes, 8, ChangeCounterOffset) == 8;
    close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: live_watch BRANTOK [--polled] [--saves N] [--idle SECONDS] [--dir DIRECTORY]\n");
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]).string();
    bool polled = false;
    int saves = 100, idleSeconds = 60;
    std::string dir;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--polled") polled = true;
        else if (a == "--saves" && i + 1 < argc) saves = std::atoi(argv[++i]);
        else if (a == "--idle" && i + 1 < argc) idleSeconds = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else {
            std::fprintf(stderr, "live_watch: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (dir.empty()) {
        char name[] = "/tmp/live-watch-XXXXXX";
        if (mkdtemp(name) == nullptr) return 1;
        dir = name;
    }
    std::filesystem::create_directories(dir);
    const std::string db = dir + "/PARTFILE.DB";
    const std::string lck = dir + "/PARTFILE.LCK";
    bench::WriteStockFile(db, bench::StockParts);

    // The highlighted part at the start: the middle one (1501st) in part-number order.
    std::string bytes;
    {
        std::ifstream in(db, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    std::vector<std::pair<std::string, int>> numbers;
    for (int r = 0; r < bench::StockParts; ++r)
        numbers.emplace_back(bytes.substr(static_cast<std::size_t>(r) * PartRecordSize + 1, 16), r);
    std::sort(numbers.begin(), numbers.end());
    const int record = numbers[bench::StockParts / 2].second;
    std::string part = bytes.substr(static_cast<std::size_t>(record) * PartRecordSize, PartRecordSize);

    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return 1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        clearenv();
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("BRANTOK_COLORS", "ansi", 1);
        if (polled) setenv("BRANTOK_NOTIFY", "off", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 1;
    Clock::time_point lastRead;
    if (!ReadUntil(master, "3000:1501", 5000, lastRead)) {
        std::fprintf(stderr, "live_watch: no first screen\n");
    } else {
        std::vector<double> times;
        bool lost = false;
        for (int i = 0; i < saves && !lost; ++i) {
            // 1111, 2222, ... 9999 and again: every digit of the quantity changes.
            const int qty = 1111 * (i % 9 + 1);
            part[93] = static_cast<char>(qty & 0xFF);
            part[94] = static_cast<char>(qty >> 8);
            // As a save: under the write range, the record, then the counter.
            const int fd = open(db.c_str(), O_RDWR);
            const bool locked = fd >= 0 && WriteRange(fd, F_WRLCK);
            const Clock::time_point start = Clock::now();
            const bool saved = locked &&
                               pwrite(fd, part.data(), part.size(), static_cast<off_t>(record) * PartRecordSize) ==
                                   static_cast<ssize_t>(part.size()) &&
                               AdvanceCounter(lck);
            if (locked) WriteRange(fd, F_UNLCK);
            if (fd >= 0) close(fd);
            if (!saved) {
                std::fprintf(stderr, "live_watch: the save could not be written\n");
                lost = true;
                break;
            }
            if (!ReadUntil(master, std::to_string(qty), 5000, lastRead)) {
                std::fprintf(stderr, "live_watch: save %d was not shown within 5 s\n", i + 1);
                lost = true;
                break;
            }
            times.push_back(MsSince(start, lastRead));
            usleep(20000);   // saves of people, not of a loop: the last repaint is over
        }
        if (!lost) {
            std::sort(times.begin(), times.end());
            const auto before = CpuAndWakes(pid);
            sleep(static_cast<unsigned>(idleSeconds));
            const auto after = CpuAndWakes(pid);
            const double cpuMs = static_cast<double>(after.first - before.first) / 1e6;
            std::printf("%s: %d saves, median %.2f ms, worst %.2f ms; idle %d s: CPU %.3f ms (%.5f %%), "
                        "%llu wake-ups\n",
                        polled ? "polled" : "notified", saves, times[times.size() / 2], times.back(),
                        idleSeconds, cpuMs, cpuMs / (idleSeconds * 10.0), after.second - before.second);
            status = 0;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    if (dir.rfind("/tmp/live-watch-", 0) == 0) std::filesystem::remove_all(dir);
    return status;
}
