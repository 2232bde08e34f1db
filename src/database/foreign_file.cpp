#include "database/foreign_file.h"

#include "database/part_record.h"
#include "platform/host/regular_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The texts of a record as stored: a length byte and room for this many characters.
// Between Comment and LastModified lie Cost, Price, Qty and MinQty (16 bytes).
struct TextField {
    std::size_t at;
    std::size_t room;
};
constexpr std::array<TextField, 7> TextFields = {{
    {0, 16},     // Part Number
    {17, 16},    // Description
    {34, 12},    // Supplier #1
    {47, 12},    // Supplier #2
    {60, 20},    // Comment
    {97, 11},    // Last Modified
    {109, 5},    // Location
}};
static_assert(TextFields.back().at + 1 + TextFields.back().room == PartRecordSize);

bool ControlOrBlank(std::uint8_t b) { return b <= 0x20 || b == 0x7F; }

// Whether what there is of one record (all of it, or the start of a torn one) fails.
bool RecordFails(std::string_view record) {
    for (const TextField& field : TextFields) {
        if (field.at >= record.size()) break;
        if (static_cast<std::uint8_t>(record[field.at]) > field.room) return true;
    }
    const std::size_t length = static_cast<std::uint8_t>(record[0]);
    const std::string_view number = record.substr(1, length);
    for (const char c : number)
        if (!ControlOrBlank(static_cast<std::uint8_t>(c))) return false;
    return true;   // empty, or nothing but control and blank bytes
}

// RecordFails for a whole record, without the checks of its length.
bool WholeRecordFails(const char* record) {
    const auto* r = reinterpret_cast<const std::uint8_t*>(record);
    for (const TextField& field : TextFields)
        if (r[field.at] > field.room) return true;
    for (std::size_t k = 1; k <= r[0]; ++k)
        if (!ControlOrBlank(r[k])) return false;
    return true;
}

// The count of whole records that fail, record by record as the file is read.
class Judge {
public:
    void Add(std::string_view bytes) {
        while (!bytes.empty()) {
            // A whole record in the bytes is judged where it lies.
            if (partial_.empty() && bytes.size() >= static_cast<std::size_t>(PartRecordSize)) {
                const std::size_t records = bytes.size() / PartRecordSize;
                for (std::size_t k = 0; k < records; ++k) failed_ += WholeRecordFails(bytes.data() + k * PartRecordSize);
                whole_ += records;
                bytes.remove_prefix(records * PartRecordSize);
                continue;
            }
            const std::size_t take = std::min(bytes.size(), static_cast<std::size_t>(PartRecordSize) - partial_.size());
            partial_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (partial_.size() < static_cast<std::size_t>(PartRecordSize)) break;
            ++whole_;
            if (RecordFails(partial_)) ++failed_;
            partial_.clear();
        }
    }
    bool Foreign() const {
        if (whole_ == 0) return !partial_.empty() && RecordFails(partial_);
        return failed_ * 2 > whole_;
    }
    // Whether the records judged so far decide a file of `records` whole records, the
    // rest whatever they are: more than half failed, or at least half passed.
    bool ForeignOf(std::size_t records) const { return failed_ * 2 > records; }
    bool Decided(std::size_t records) const {
        return records > 0 && (failed_ * 2 > records || (whole_ - failed_) * 2 >= records);
    }

private:
    std::string partial_;
    std::size_t whole_ = 0;
    std::size_t failed_ = 0;
};

}  // namespace

bool LooksForeign(std::string_view bytes) {
    Judge judge;
    judge.Add(bytes);
    return judge.Foreign();
}

bool FileLooksForeign(const std::string& hostPath, std::span<char> lent) {
    struct stat st{};
    const int fd = OpenRegularFile(hostPath, O_RDONLY, 0666, &st);
    if (fd < 0) return false;
    // Read only until the rule is decided: a real database to its middle, as at least
    // half its records pass by then. Whole records at a time, 256 of them or as many as
    // the lent block holds.
    const std::size_t records = static_cast<std::size_t>(st.st_size) / PartRecordSize;
    Judge judge;
    constexpr std::size_t OwnBlock = 256 * PartRecordSize;
    std::unique_ptr<char[]> own;
    std::span<char> block = lent.first(lent.size() / PartRecordSize * PartRecordSize);
    if (block.empty()) {
        own = std::make_unique_for_overwrite<char[]>(OwnBlock);
        block = {own.get(), OwnBlock};
    }
    while (!judge.Decided(records)) {
        const ssize_t n = read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        judge.Add(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    close(fd);
    return judge.Decided(records) ? judge.ForeignOf(records) : judge.Foreign();
}

