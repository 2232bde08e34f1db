#pragma once
// The part record, its 115-byte form in the database file, the shared record buffer
// and the six-byte floating-point money format.

#include "database/short_text.h"
#include "platform/files/dos.h"

#include <array>
#include <cstdint>
#include <cstring>

constexpr int PartRecordSize = 115;

// The six-byte real of Cost and Price: exponent byte biased by 129 (0 means 0), then a
// 39-bit fraction and the sign in bit 7 of the last byte. The bytes are kept as read, so
// a record written back is unchanged.
struct Real48 {
    std::array<std::uint8_t, 6> bytes{};

    double Value() const;
    // The nearest Real48 (0 for values too small; the largest for values too large).
    static Real48 From(double value);
    bool operator==(const Real48&) const = default;
};

struct PartRecord {
    ShortText<16> PartNumber;
    ShortText<16> Description;
    ShortText<12> Supplier1;
    ShortText<12> Supplier2;
    ShortText<20> Comment;
    Real48 Cost;
    Real48 Price;
    std::int16_t Qty = 0;
    std::int16_t MinQty = 0;
    ShortText<11> LastModified;
    ShortText<5> Location;
};

using RecordBytes = std::array<std::uint8_t, PartRecordSize>;
RecordBytes EncodeRecord(const PartRecord& record);
PartRecord DecodeRecord(const RecordBytes& bytes);

// The deleted mark stored as the whole of LastModified.
inline constexpr const char* DeletedMark = "<D>";
// True when LastModified begins with the deleted mark (CleanUp and the reports).
bool MarkedDeleted(const PartRecord& record);

// The one record buffer of the program.
extern PartRecord CurrentPart;

// Reads record n (0-based) of DatabaseFile into CurrentPart / writes CurrentPart there;
// the caller checks the pending error.
void ReadRecord(std::int64_t n);
void WriteRecord(std::int64_t n);
// The same on another file of records.
void ReadRecordFrom(RecordFile& file, std::int64_t n);
// Record n of a file into another buffer than CurrentPart; left as it was on a failure.
void ReadRecordInto(RecordFile& file, std::int64_t n, PartRecord& record);
void WriteRecordTo(RecordFile& file, std::int64_t n);
// Record n as it is stored, for a reader that needs only part of it (the index); what
// `bytes` holds after a failed read is not to be used.
void ReadRecordBytesFrom(RecordFile& file, std::int64_t n, RecordBytes& bytes);
ShortText<16> PartNumberOf(const RecordBytes& bytes);
// The same, from a record's bytes where they lie.
inline ShortText<16> PartNumberAt(const char* record) {
    ShortText<16> number;
    const auto length = static_cast<std::uint8_t>(record[0]);
    number.length = length > 16 ? std::uint8_t{16} : length;
    std::memcpy(number.chars.data(), record + 1, number.chars.size());
    return number;
}

// CurrentPart to the blank form: texts blank at full length, Cost and Price 0, Qty 0,
// MinQty 1; LastModified unchanged.
void ClearForm();

void ResetPartRecordForTest();
