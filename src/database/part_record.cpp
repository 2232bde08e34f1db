/*
 * Turns a part record into its 115 stored bytes and back, and moves records between a file and
 * memory by record number. A read seeks, fills a byte buffer and decodes it; a write seeks and
 * encodes the shared CurrentPart. Both stop at a failed seek and leave the error pending for the
 * caller. Real48 converts to and from double only when asked, so money passes through a read and
 * write as raw bytes.
 */
#include "database/part_record.h"

#include "database/open_database.h"

#include <cmath>
#include <cstring>

PartRecord CurrentPart;

// ---- Real48 -----------------------------------------------------------------------------

namespace {

constexpr double TwoTo39 = 549755813888.0;   // 2^39
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;

// `fraction` must stay below 2^39: bit 39 lands on bit 7 of bytes[5], which is the sign.
// `exponent` must lie in 0 to 255, since the cast keeps only its low byte.
Real48 MakeReal48(int exponent, std::uint64_t fraction, bool negative) {
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (negative) r.bytes[5] |= 0x80;
    return r;
}

}  // namespace

double Real48::Value() const {
    const int exponent = bytes[0];
    // Exponent 0 means zero whatever the fraction and sign bytes hold.
    if (exponent == 0) return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{bytes[1 + i]} << (8 * i);
    // The loop also brought in the sign as bit 39; the mask drops it from the fraction.
    fraction &= FractionMask;
    const double mantissa = 1.0 + static_cast<double>(fraction) / TwoTo39;
    const double value = std::ldexp(mantissa, exponent - 129);
    return (bytes[5] & 0x80) ? -value : value;
}

// Rounds to the nearest Real48 (ties to the even fraction). Not-a-number stores 0;
// values beyond the largest Real48 (about 1.7e38), infinities included, store the
// largest of their sign; values below half the smallest (2^-128) store 0.
Real48 Real48::From(double value) {
    if (std::isnan(value) || value == 0.0) return {};
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) return MakeReal48(255, FractionMask, negative);
    int k = 0;
    const double m = std::frexp(magnitude, &k);   // magnitude = m * 2^k, 0.5 <= m < 1
    // For 10.0, m = 0.625 and k = 4, so the exponent is 132 and the fraction 0.25 * 2^39; Value
    // gives back 1.25 * 2^3.
    int exponent = k + 128;                         // magnitude = 2m * 2^(exponent - 129)
    // 2m in [1, 2): the 39 fraction bits are (2m - 1) * 2^39, exact in a double before
    // rounding.
    double scaled = std::nearbyint((2.0 * m - 1.0) * TwoTo39);
    // Rounding can carry into bit 39, the sign's place. A value just below 2 rounds up to 2^39, so
    // the fraction becomes 0 and the exponent goes from 129 to 130, which is exactly 2.
    if (scaled >= TwoTo39) {
        scaled = 0;
        ++exponent;
    }
    // Tested after the carry, which can raise 255 to 256; cast to a byte that would be 0 and read
    // as zero.
    if (exponent > 255) return MakeReal48(255, FractionMask, negative);
    if (exponent < 1) {
        // Below the smallest Real48: the nearer of 0 and 2^-128.
        if (magnitude > std::ldexp(1.0, -129)) return MakeReal48(1, 0, negative);
        // A magnitude of exactly 2^-129, halfway, also ends here as 0.
        return {};
    }
    return MakeReal48(exponent, static_cast<std::uint64_t>(scaled), negative);
}

// ---- The 115 bytes ------------------------------------------------------------------------

namespace {

template <int N>
void PutText(RecordBytes& out, int offset, const ShortText<N>& text) {
    out[static_cast<std::size_t>(offset)] = text.length;
    // Copies all N characters, not just `length` of them, so the bytes beyond the text reach the
    // file too.
    std::memcpy(out.data() + offset + 1, text.chars.data(), N);
}

// A length byte above the capacity (other software) is read as the capacity.
template <int N>
void GetText(const RecordBytes& in, int offset, ShortText<N>& text) {
    const std::uint8_t length = in[static_cast<std::size_t>(offset)];
    text.length = length > N ? static_cast<std::uint8_t>(N) : length;
    std::memcpy(text.chars.data(), in.data() + offset + 1, N);
}

// Low byte first, in two's complement: -2 is 0xFFFE and is stored as FE FF.
void PutInt16(RecordBytes& out, int offset, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    out[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(u & 0xFF);
    out[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t GetInt16(const RecordBytes& in, int offset) {
    const auto u = static_cast<std::uint16_t>(in[static_cast<std::size_t>(offset)] |
                                              in[static_cast<std::size_t>(offset) + 1] << 8);
    return static_cast<std::int16_t>(u);
}

}  // namespace

// A text takes its capacity plus a length byte, a Real48 six bytes and an integer two. Description
// therefore starts at 17, and Location at 109 ends the record at 115. DecodeRecord must use the
// same offsets.
RecordBytes EncodeRecord(const PartRecord& record) {
    RecordBytes out{};
    PutText(out, 0, record.PartNumber);
    PutText(out, 17, record.Description);
    PutText(out, 34, record.Supplier1);
    PutText(out, 47, record.Supplier2);
    PutText(out, 60, record.Comment);
    std::memcpy(out.data() + 81, record.Cost.bytes.data(), 6);
    std::memcpy(out.data() + 87, record.Price.bytes.data(), 6);
    PutInt16(out, 93, record.Qty);
    PutInt16(out, 95, record.MinQty);
    PutText(out, 97, record.LastModified);
    PutText(out, 109, record.Location);
    return out;
}

// Encoding the result gives the same bytes again, except that a length byte above its field's
// capacity comes back as the capacity.
PartRecord DecodeRecord(const RecordBytes& bytes) {
    PartRecord record;
    GetText(bytes, 0, record.PartNumber);
    GetText(bytes, 17, record.Description);
    GetText(bytes, 34, record.Supplier1);
    GetText(bytes, 47, record.Supplier2);
    GetText(bytes, 60, record.Comment);
    std::memcpy(record.Cost.bytes.data(), bytes.data() + 81, 6);
    std::memcpy(record.Price.bytes.data(), bytes.data() + 87, 6);
    record.Qty = GetInt16(bytes, 93);
    record.MinQty = GetInt16(bytes, 95);
    GetText(bytes, 97, record.LastModified);
    GetText(bytes, 109, record.Location);
    return record;
}

// Only the beginning is compared, so text after the mark does not matter; SavePart's own test
// wants the mark alone.
bool MarkedDeleted(const PartRecord& record) { return record.LastModified.Str().starts_with(DeletedMark); }

// ---- Reading and writing by record number ---------------------------------------------

void ReadRecordInto(RecordFile& file, std::int64_t n, PartRecord& record) {
    DosSeek(file, n);
    if (DosErrorPending()) return;
    // Read into a local buffer first, so that `record` changes only once the read has succeeded.
    RecordBytes bytes;
    DosRead(file, bytes.data());
    // A failed read leaves the buffer as it was.
    if (!DosErrorPending()) record = DecodeRecord(bytes);
}

void ReadRecordFrom(RecordFile& file, std::int64_t n) { ReadRecordInto(file, n, CurrentPart); }

// Leaves out the decoding, so a scan such as NumberOnFile need not unpack eleven fields to compare
// one.
void ReadRecordBytesFrom(RecordFile& file, std::int64_t n, RecordBytes& bytes) {
    DosSeek(file, n);
    if (DosErrorPending()) return;
    DosRead(file, bytes.data());
}

ShortText<16> PartNumberOf(const RecordBytes& bytes) { return PartNumberAt(reinterpret_cast<const char*>(bytes.data())); }

void WriteRecordTo(RecordFile& file, std::int64_t n) {
    DosSeek(file, n);
    // Never written at the wrong place after a failed seek.
    if (DosErrorPending()) return;
    const RecordBytes bytes = EncodeRecord(CurrentPart);
    DosWrite(file, bytes.data());
}

void ReadRecord(std::int64_t n) { ReadRecordFrom(DatabaseFile, n); }
void WriteRecord(std::int64_t n) { WriteRecordTo(DatabaseFile, n); }

// The blanks fill each field's capacity because Assign leaves bytes beyond a shorter text in
// place, and PutText would store those remains of the previous part.
void ClearForm() {
    CurrentPart.PartNumber.Assign("                ");
    CurrentPart.Description.Assign("                ");
    CurrentPart.Supplier1.Assign("            ");
    CurrentPart.Supplier2.Assign("            ");
    CurrentPart.Comment.Assign("                    ");
    CurrentPart.Location.Assign("     ");
    CurrentPart.Cost = Real48{};
    CurrentPart.Price = Real48{};
    CurrentPart.Qty = 0;
    CurrentPart.MinQty = 1;
}

void ResetPartRecordForTest() { CurrentPart = PartRecord{}; }
