#include "database/foreign_file.h"

#include "database/part_record.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace

bool LooksForeign(std::string_view bytes) {
    const std::size_t whole = bytes.size() / PartRecordSize;
    if (whole == 0) return !bytes.empty() && RecordFails(bytes);
    std::size_t failed = 0;
    for (std::size_t n = 0; n < whole; ++n)
        if (RecordFails(bytes.substr(n * PartRecordSize, PartRecordSize))) ++failed;
    return failed * 2 > whole;
}
