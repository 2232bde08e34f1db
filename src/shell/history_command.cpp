// brantok --history [DATABASE [PART ...]]: the movement journal as a table.

#include "database/journal.h"
#include "database/journal_history.h"
#include "database/open_database.h"
#include "platform/files/side_files.h"
#include "shell/data_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The journal's file read in blocks, up to the size it had when it was opened: lines
// another run appends meanwhile are left to the next history.
class FileLines : public JournalLines {
public:
    FileLines(int fd, off_t size) : fd_(fd), size_(size) {}
    void Rewind() override {
        at_ = 0;
        block_.clear();
        used_ = 0;
    }
    bool Next(std::string& line) override {
        line.clear();
        for (;;) {
            if (used_ < block_.size()) {
                const std::size_t end = block_.find('\n', used_);
                const std::size_t stop = end == std::string::npos ? block_.size() : end;
                line.append(block_, used_, stop - used_);
                used_ = stop + (end == std::string::npos ? 0 : 1);
                if (end != std::string::npos) return true;
            }
            if (!Fill()) return !line.empty();
        }
    }
    // The errno of a read that failed, else 0.
    int error = 0;

private:
    bool Fill() {
        block_.resize(65536);
        used_ = 0;
        while (at_ < size_) {
            const std::size_t want = static_cast<std::size_t>(std::min<off_t>(size_ - at_, static_cast<off_t>(block_.size())));
            const ssize_t n = pread(fd_, block_.data(), want, at_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) error = errno;
                break;
            }
            at_ += n;
            block_.resize(static_cast<std::size_t>(n));
            return true;
        }
        block_.clear();
        return false;
    }
    int fd_;
    off_t size_;
    off_t at_ = 0;
    std::string block_;
    std::size_t used_ = 0;
};

}  // namespace

int RunHistory(const std::vector<std::string>& args) {
    SettleDatabasePath(args.empty() ? "" : args[0]);
    const std::vector<std::string> parts(args.empty() ? args.end() : args.begin() + 1, args.end());
    const std::string file = JournalFile();
    struct stat st{};
    const int fd = OpenSideFile(file, HostRealPathOf(DatabasePath), st);
    // No journal yet is no history yet.
    if (fd == -ENOENT) return 0;
    if (fd < 0) {
        TellError(file + ": " + std::strerror(-fd));
        return 1;
    }
    FileLines lines(fd, st.st_size);
    WriteHistory(lines, parts, [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    close(fd);
    if (lines.error != 0) {
        std::fflush(stdout);
        TellError(file + ": " + std::strerror(lines.error));
        return 1;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
