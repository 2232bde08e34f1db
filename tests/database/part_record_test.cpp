// The part record: Real48 money values, the 115-byte layout, reading and writing by
// record number, the blank form and the deleted mark.

#include "database/open_database.h"
#include "database/part_record.h"
#include "database/short_text.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Bytes go in file order, so the first value is the exponent byte and the last holds the sign bit.
// At most six values may be given, since nothing stops the index from running past the array.
// Taking int lets the cases write 0x81 and the like without a cast on each.
Real48 R(std::initializer_list<int> b) {
    Real48 r;
    int i = 0;
    for (int v : b) r.bytes[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(v);
    return r;
}

// Each byte becomes two digits and a space, which with the terminator exactly fill the four chars
// of the buffer. Comparing these strings makes a failed check print the bytes themselves.
std::string Hex(const Real48& r) {
    std::string s;
    char buffer[4];
    for (std::uint8_t b : r.bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        s += buffer;
    }
    return s;
}

}  // namespace

// The exponent byte is the power of two plus 129, and the leading 1 of the fraction is not stored.
// 12.5 is 1.5625 * 2^3, so the exponent is 132 (0x84) and .5625 is binary .1001, which below the
// sign bit gives 0x48. For -2.0 the fraction is 0 and only the sign bit, 0x80, is set.
TEST(Real48, TheByteExamplesBothWays) {
    struct Case {
        double value;
        Real48 bytes;
    } cases[] = {
        {1.0, R({0x81, 0, 0, 0, 0, 0})},
        {12.5, R({0x84, 0, 0, 0, 0, 0x48})},
        {-2.0, R({0x82, 0, 0, 0, 0, 0x80})},
        {0.1, R({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C})},
        {0.0, R({0, 0, 0, 0, 0, 0})},
        {9999.99, R({0x8E, 0x8F, 0xC2, 0xF5, 0x3F, 0x1C})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Real48::From(c.value)), Hex(c.bytes)) << c.value;
        // These two have no exact binary form, so reading back gives only the nearest value. Half
        // a unit of the last place is at most 2^-40 of the value, about 9.1e-13, which fits within
        // the 1e-12 allowed.
        if (c.value == 0.1 || c.value == 9999.99)
            EXPECT_NEAR(c.bytes.Value(), c.value, c.value * 1e-12) << "the nearest Real48";
        else
            EXPECT_EQ(c.bytes.Value(), c.value);
    }
    // Exponent 0 is 0 whatever the other bytes hold.
    EXPECT_EQ(R({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).Value(), 0.0);
    // The sign of a negative zero is dropped, so zero is written in one form only.
    EXPECT_EQ(Real48::From(-0.0), R({0, 0, 0, 0, 0, 0}));
}

TEST(Real48, StoresTheNearestValueAndKeepsRoundTrips) {
    // Money values from 0 to 9999.99 are stored within half a unit of the last place
    // (so every cent comes back to the cent), and a stored value read and stored again
    // gives the same bytes.
    int bad = 0;
    // Steps of 3 still end exactly on 999999, so the largest money value is among those tried.
    for (int cents = 0; cents <= 999999; cents += 3) {
        const double value = cents / 100.0;
        const Real48 r = Real48::From(value);
        // With 39 fraction bits, value * 2^-40 is never less than half a unit of the last place.
        // At 0 both sides are 0, and the strict comparison lets it pass.
        if (std::fabs(r.Value() - value) > std::ldexp(value, -40) || !(Real48::From(r.Value()) == r)) {
            // Both checks share one count, so at most four failures are printed in full; the total
            // is reported after the loop.
            if (++bad < 5) ADD_FAILURE() << value << " stored as " << Hex(r);
        }
        if (std::round(r.Value() * 100) != cents && ++bad < 5) ADD_FAILURE() << value << " not back to the cent";
    }
    EXPECT_EQ(bad, 0);
    // Rounding to nearest: one and a half units of the last place go up, a third of one
    // goes down; a carry out of the fraction raises the exponent.
    const double ulp = std::ldexp(1.0, -39);
    EXPECT_EQ(Real48::From(1.0 + ulp * 1.6).Value(), 1.0 + 2 * ulp);
    EXPECT_EQ(Real48::From(1.0 + ulp * 0.3).Value(), 1.0);
    // A quarter unit below 2 is nearer to 2 than to the largest fraction under it. The fraction
    // rolls over to 0 and the exponent goes from 0x81 to 0x82.
    EXPECT_EQ(Hex(Real48::From(2.0 - ulp * 0.25)), Hex(R({0x82, 0, 0, 0, 0, 0})));
}

TEST(Real48, ValuesOutsideTheRange) {
    // Exponent 255 means 2^126 and every fraction bit is set, giving just under 2^127. The last
    // byte is 0x7F because its top bit is the sign; 0xFF there gives the negative twin.
    const Real48 largest = R({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    const Real48 mostNegative = R({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // Values too large are held at the limit of their own sign, infinities included, while NaN
    // becomes 0.
    EXPECT_EQ(Real48::From(1e39), largest);
    EXPECT_EQ(Real48::From(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(Real48::From(-std::numeric_limits<double>::infinity()), mostNegative);
    EXPECT_EQ(Real48::From(std::numeric_limits<double>::quiet_NaN()), Real48{});
    EXPECT_EQ(Real48::From(1e-45), Real48{}) << "too small for a Real48";
    EXPECT_EQ(Real48::From(std::ldexp(1.0, -128)), R({1, 0, 0, 0, 0, 0})) << "the smallest";
    // This is 0.75 of the smallest value, 2^-128, so rounding must happen before the test for too
    // small; otherwise it would become 0.
    EXPECT_EQ(Real48::From(std::ldexp(1.5, -129)), R({1, 0, 0, 0, 0, 0})) << "nearer the smallest than 0";
    EXPECT_NEAR(largest.Value(), 1.7014118346e38, 1e29);
}

TEST(PartRecordBytes, LayoutAsTheFileHoldsIt) {
    PartRecord r;
    r.PartNumber.Assign("AB-1");
    r.Description.Assign("WIDGET");
    r.Supplier1.Assign("ACME");
    r.Supplier2.Assign("BOLTCO");
    r.Comment.Assign("FRAGILE");
    r.Cost = Real48::From(12.5);
    r.Price = Real48::From(-2.0);
    r.Qty = -2;
    // Two different bytes, so the 34 12 expected at offset 95 proves the low byte comes first.
    r.MinQty = 0x1234;
    r.LastModified.Assign(" 5-Jan-2026");
    r.Location.Assign("A1");
    const RecordBytes b = EncodeRecord(r);
    ASSERT_EQ(b.size(), 115u);
    // Offsets follow from the sizes before them: a text takes its capacity plus a length byte, a
    // Real48 six bytes, a quantity two. Description starts at 17 because PartNumber takes 1 + 16,
    // and Location at 109 takes 1 + 5, ending at 115.
    struct Field {
        int offset;
        // Built with an explicit size because the Real48 values contain zero bytes, which would
        // end a plain literal early.
        std::string bytes;
    } fields[] = {
        {0, std::string("\x04" "AB-1", 5)},
        {17, std::string("\x06" "WIDGET", 7)},
        {34, std::string("\x04" "ACME", 5)},
        {47, std::string("\x06" "BOLTCO", 7)},
        {60, std::string("\x07" "FRAGILE", 8)},
        {81, std::string("\x84\0\0\0\0\x48", 6)},
        {87, std::string("\x82\0\0\0\0\x80", 6)},
        {93, std::string("\xFE\xFF", 2)},
        {95, std::string("\x34\x12", 2)},
        {97, std::string("\x0B 5-Jan-2026", 12)},
        {109, std::string("\x02" "A1", 3)},
    };
    for (const Field& f : fields)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + f.offset, f.bytes.size()), f.bytes)
            << "offset " << f.offset;
    const PartRecord back = DecodeRecord(b);
    EXPECT_EQ(EncodeRecord(back), b);
    EXPECT_EQ(back.PartNumber.Str(), "AB-1");
    EXPECT_EQ(back.Qty, -2);
    EXPECT_EQ(back.MinQty, 0x1234);
    EXPECT_EQ(back.Cost.Value(), 12.5);
    EXPECT_EQ(back.LastModified.Str(), " 5-Jan-2026");
}

TEST(PartRecordBytes, ForeignBytesAreReadSafelyAndKeptBeyondTheLength) {
    RecordBytes b;
    // The values run from 0x80 to 0xF2 without wrapping, so no two bytes are alike and a misplaced
    // one shows.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0x80 + i);
    b[0] = 3;      // PartNumber: 3 of 16 significant
    b[17] = 200;   // Description: a length above the capacity
    b[97] = 0xFF;  // LastModified
    b[109] = 6;    // Location: one above its 5
    const PartRecord r = DecodeRecord(b);
    EXPECT_EQ(r.PartNumber.Length(), 3);
    EXPECT_EQ(r.Description.Length(), 16);
    EXPECT_EQ(r.Description.Str().size(), 16u);
    EXPECT_EQ(r.LastModified.Length(), 11);
    EXPECT_EQ(r.Location.Length(), 5);
    EXPECT_FALSE(MarkedDeleted(r));
    // Written back: every byte as read, except the lengths that were out of range,
    // which now read as the capacity.
    RecordBytes expected = b;
    expected[17] = 16;
    expected[34] = 12;   // 0xA2
    expected[47] = 12;   // 0xAF
    expected[60] = 20;   // 0xBC
    expected[97] = 11;
    expected[109] = 5;
    EXPECT_EQ(EncodeRecord(r), expected);

    RecordBytes garbage;
    garbage.fill(0xFF);
    const PartRecord g = DecodeRecord(garbage);
    EXPECT_EQ(g.PartNumber.Length(), 16);
    EXPECT_EQ(g.Qty, -1);
    // Even with every bit set a Real48 is a finite number, here about -1.7e38.
    EXPECT_LT(std::fabs(g.Cost.Value()), 2e38);
}

TEST(PartRecordFile, ReadAndWriteByRecordNumber) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("ONE"), MakePart("TWO")});
    // Bytes beyond a length survive a read and a write untouched.
    std::string bytes = FileBytes(dir.File("PARTFILE.DB"));
    // Record 1 starts at byte 115 and its Description at 17 within it, so byte 132 is the length.
    bytes[115 + 17] = 2;   // record 1's Description now "IT", followed by "EM ..."
    bytes[115 + 17 + 1] = 'I';
    bytes[115 + 17 + 2] = 'T';
    WriteFileBytes(dir.File("PARTFILE.DB"), bytes);

    DosAssign(DatabaseFile, "PARTFILE.DB");
    DosReset(DatabaseFile, PartRecordSize);
    ReadRecord(1);
    ASSERT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(CurrentPart.PartNumber.Str(), StoredNumber("TWO"));
    EXPECT_EQ(CurrentPart.Description.Str(), "IT");
    // The read has moved the file position past record 1, so the write must seek back to it.
    WriteRecord(1);
    CurrentPart.PartNumber.Assign(StoredNumber("THREE"));
    WriteRecord(2);   // the record count: appends
    ASSERT_EQ(DosIoResult(), DosError::None);
    ReadRecord(0);
    EXPECT_EQ(CurrentPart.PartNumber.Str(), StoredNumber("ONE"));
    DosClose(DatabaseFile);
    ASSERT_EQ(DosIoResult(), DosError::None);

    const std::string after = FileBytes(dir.File("PARTFILE.DB"));
    ASSERT_EQ(after.size(), 345u);
    EXPECT_EQ(after.substr(0, 230), bytes);
    // The comparison starts at Description, since PartNumber was changed, and includes the
    // leftover bytes beyond its length.
    EXPECT_EQ(after.substr(230 + 17), bytes.substr(115 + 17)) << "record 2 is record 1 renamed";

    // A failed read leaves CurrentPart as it was.
    DosReset(DatabaseFile, PartRecordSize);
    const RecordBytes before = EncodeRecord(CurrentPart);
    // The file holds records 0 to 2, so record 3 begins right at its end.
    ReadRecord(3);
    EXPECT_EQ(DosIoResult(), DosError::DiskRead);
    EXPECT_EQ(EncodeRecord(CurrentPart), before);
}

TEST(PartRecordFile, AFailedSeekNeverWritesElsewhere) {
    HeadlessConsole console;
    TempDir dir;
    WriteDatabase(dir.File("PARTFILE.DB"), {MakePart("ONE"), MakePart("TWO")});
    const std::string bytes = FileBytes(dir.File("PARTFILE.DB"));
    DosAssign(DatabaseFile, "PARTFILE.DB");
    DosReset(DatabaseFile, PartRecordSize);
    ReadRecord(1);   // position now 2
    // Differs from both stored parts, so a write landing anywhere would change the file.
    CurrentPart = MakePart("OTHER");
    FailOnce(console, FileOp::Seek, 1, DosError::SeekError);
    // Had the write gone ahead after the failed seek, it would have landed at position 2 and
    // appended a third record.
    WriteRecord(0);
    EXPECT_EQ(DosIoResult(), DosError::SeekError);
    DosClose(DatabaseFile);
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), bytes);
}

TEST(PartRecordForm, ClearFormAndTheDeletedMark) {
    HeadlessConsole console;
    CurrentPart = MakePart(PartValues{.number = "X1", .description = "D", .cost = 3, .price = 4, .qty = 5, .minQty = 6,
                            .lastModified = "<D>", .location = "L"});
    ClearForm();
    // Blank texts are spaces up to the full capacity, not empty texts.
    EXPECT_EQ(CurrentPart.PartNumber.Str(), std::string(16, ' '));
    EXPECT_EQ(CurrentPart.Description.Str(), std::string(16, ' '));
    EXPECT_EQ(CurrentPart.Supplier1.Str(), std::string(12, ' '));
    EXPECT_EQ(CurrentPart.Supplier2.Str(), std::string(12, ' '));
    EXPECT_EQ(CurrentPart.Comment.Str(), std::string(20, ' '));
    EXPECT_EQ(CurrentPart.Location.Str(), std::string(5, ' '));
    EXPECT_EQ(CurrentPart.Cost, Real48{});
    EXPECT_EQ(CurrentPart.Price, Real48{});
    EXPECT_EQ(CurrentPart.Qty, 0);
    EXPECT_EQ(CurrentPart.MinQty, 1);
    EXPECT_EQ(CurrentPart.LastModified.Str(), "<D>") << "left as it was";

    // The mark counts only as the first three characters and in capitals; whatever follows it is
    // ignored.
    struct Case {
        const char* lastModified;
        bool marked;
    } cases[] = {{"<D>", true}, {"<D>extra", true}, {" <D>", false}, {"1-Mar<D>", false},
                 {"<d>", false}, {"", false}, {" 1-Mar-2026", false}};
    for (const Case& c : cases) {
        // A fresh record for each case, because Assign leaves the bytes beyond the new length and
        // an earlier mark could linger there.
        PartRecord r;
        r.LastModified.Assign(c.lastModified);
        EXPECT_EQ(MarkedDeleted(r), c.marked) << c.lastModified;
    }
}

TEST(ShortText, BytesBeyondTheLengthSurviveAssignment) {
    ShortText<5> t;
    t.chars = {'A', 'B', 'C', 'D', 'E'};
    t.length = 5;
    t.Assign("xy");
    EXPECT_EQ(t.Str(), "xy");
    EXPECT_EQ(t.chars[2], 'C');
    t.length = 200;   // from other software
    // Str limits the length to the capacity of 5, so the two assigned characters are followed by
    // the three that Assign left alone.
    EXPECT_EQ(t.Str(), "xyCDE");
}
