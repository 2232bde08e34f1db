// The index: order of part numbers, the sort, the bisection with its probe budget, and
// loading from files of every shape, with faults.

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "screen/windows.h"
#include "screen/error_boxes.h"
#include "platform/host/program_end.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Takes the text as given, with no blanks added, so "AB" and "AB " stay two different numbers in
// the comparisons below. A test that wants a number as the file holds it passes the text through
// StoredNumber first.
ShortText<16> Number(const std::string& s) {
    ShortText<16> t;
    t.Assign(s);
    return t;
}

// Opens PARTFILE.DB in the current directory as start-up leaves it, without the boxes.
void OpenFile() {
    InitScreen();
    // The bare name leads to the file a test has just written only while its temporary directory
    // is the current one, so a test makes its TempDir and writes the file before calling this.
    DosAssign(DatabaseFile, "PARTFILE.DB");
    DosReset(DatabaseFile, PartRecordSize);
    // A failed ASSERT returns from this helper alone. The calling test runs on, with the failure
    // recorded.
    ASSERT_EQ(DosIoResult(), DosError::None);
}

// The texts are copied out, so a result stays usable after a later load has overwritten PartIndex.
// The retry test keeps its clean run this way.
std::vector<std::string> IndexNumbers() {
    std::vector<std::string> v;
    for (int i = 0; i < PartCount; ++i) v.push_back(PartIndex[i].PartNumber.Str());
    return v;
}

// Checks the first PartCount entries against the records in file order: neighbours may be equal
// but not descending, and an entry's RecordNo must lead to the record that carries the same part
// number. With no parts, nothing is checked.
void ExpectSortedAndConsistent(const std::vector<PartRecord>& file) {
    for (int i = 1; i < PartCount; ++i)
        ASSERT_LE(ComparePartNumbers(PartIndex[i - 1].PartNumber, PartIndex[i].PartNumber), 0) << i;
    for (int i = 0; i < PartCount; ++i) {
        const IndexEntry& e = PartIndex[i];
        // Must come before the next check, which uses RecordNo as a subscript into the vector.
        ASSERT_LT(e.RecordNo, file.size());
        ASSERT_EQ(e.PartNumber.Str(), file[e.RecordNo].PartNumber.Str()) << i;
        ASSERT_EQ(e.IndexPos, 0);
    }
}

}  // namespace

// The results are compared with exactly -1, 0 and 1, so a comparison that gave back some other
// negative or positive value would fail here even with the right sign.
TEST(PartIndexOrder, BytewiseWithTheShorterPrefixFirst) {
    struct Case {
        std::string a, b;
        int order;
    } cases[] = {
        {StoredNumber("AB"), StoredNumber("AB-1"), -1},   // blank 0x20 before hyphen 0x2D
        {"AB", "AB ", -1},                                // a prefix sorts first
        {"AB ", "AB", 1},
        {"", "A", -1},
        {"", "", 0},
        {"ABC", "ABC", 0},
        {"Z", "\x82", -1},                                // unsigned bytes: 0x82 after 'Z'
        {"a", "B", 1},                                    // no folding of case
        {std::string(16, 'X'), std::string(16, 'X'), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComparePartNumbers(Number(c.a), Number(c.b)), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST(PartIndexSort, SortsEveryShapeOfInput) {
    HeadlessConsole console;
    // The entries are written directly in this test, without a load, so the table has to be
    // reserved before the first fill.
    ReservePartIndex();
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Writes the numbers into the table from place 0 and gives each entry its starting place as
    // RecordNo, which later shows where a sorted entry came from. PartCount is not touched, since
    // SortIndex is told its bounds.
    auto fill = [](const std::vector<std::string>& numbers) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            PartIndex[i].PartNumber.Assign(numbers[i]);
            PartIndex[i].RecordNo = static_cast<std::uint16_t>(i);
        }
    };
    std::vector<std::vector<std::string>> inputs;
    std::vector<std::string> ascending;
    // Starting at 100000 keeps six digits throughout, up to 102999, so the order of the texts is
    // the order of the numbers.
    for (int i = 0; i < 3000; ++i) ascending.push_back(StoredNumber("N" + std::to_string(100000 + i)));
    inputs.push_back(ascending);
    inputs.push_back(std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    std::vector<std::string> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    inputs.push_back(shuffled);
    inputs.push_back(std::vector<std::string>(500, StoredNumber("SAME")));
    std::vector<std::string> duplicates;
    // A thousand entries share at most twenty numbers, D0 to D19, so long runs of equal keys must
    // come together.
    for (int i = 0; i < 1000; ++i) duplicates.push_back(StoredNumber("D" + std::to_string(random() % 20)));
    inputs.push_back(duplicates);
    inputs.push_back({StoredNumber("B"), StoredNumber("A")});
    // Distinct numbers of every length up to 16 that differ anywhere, a zero byte and
    // bytes above 127 among their characters: every radix pass is taken.
    std::vector<std::string> ragged;
    // Remembers the numbers already drawn. A repeat, such as a second empty text, is thrown away
    // and drawn again, so the 2500 are distinct.
    std::set<std::string> taken;
    // The zero byte is added as a character of its own, because a zero inside the literal would
    // end the text there.
    const std::string alphabet = std::string("A9\xE9\xFF") + '\0';
    while (ragged.size() < 2500) {
        // The remainder runs from 0 to 16, so the empty number and the full length both occur.
        std::string number(random() % 17, ' ');
        for (char& c : number) c = alphabet[random() % alphabet.size()];
        if (taken.insert(number).second) ragged.push_back(number);
    }
    inputs.push_back(ragged);
    for (const auto& input : inputs) {
        fill(input);
        // Both bounds are inclusive, hence the size less one.
        SortIndex(0, static_cast<int>(input.size()) - 1);
        std::vector<std::string> expected = input;
        // std::sort does not keep equal elements in order, but that cannot show here: only the
        // texts are compared, and equal texts look alike.
        std::sort(expected.begin(), expected.end(),
                  [](const std::string& a, const std::string& b) { return ComparePartNumbers(Number(a), Number(b)) < 0; });
        std::vector<std::string> got;
        std::vector<bool> seen(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            got.push_back(PartIndex[i].PartNumber.Str());
            // Whole entries move: each RecordNo still goes with its number.
            EXPECT_EQ(input[PartIndex[i].RecordNo], got.back());
            seen[PartIndex[i].RecordNo] = true;
        }
        EXPECT_EQ(got, expected);
        // Together with the size, this proves that no entry was lost or doubled. Among equal
        // numbers the comparison of texts alone would not notice one entry copied over another.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(input.size()));
    }
    // A part of the table alone.
    fill({"E", "D", "C", "B", "A"});
    // Places 1 to 3 hold D, C, B and become B, C, D. The E before them and the A after them must
    // stay, though both are out of order.
    SortIndex(1, 3);
    EXPECT_EQ(PartIndex[0].PartNumber.Str() + PartIndex[1].PartNumber.Str() + PartIndex[2].PartNumber.Str() +
                  PartIndex[3].PartNumber.Str() + PartIndex[4].PartNumber.Str(),
              "EBCDA");
}

namespace {

// The quicksort as written out plainly on whole entries, to compare the program's with.
void PlainQuicksort(std::vector<IndexEntry>& a, int first, int last) {
    int i = first;
    int j = last;
    // The pivot is a copy because the swaps below may move the middle entry. A reference would
    // then name a different entry halfway through a pass.
    const IndexEntry pivot = a[static_cast<std::size_t>((first + last) / 2)];
    // Both scans stop at an entry equal to the pivot, so on the first pass neither can leave the
    // range: the pivot itself halts them.
    do {
        while (ComparePartNumbers(a[static_cast<std::size_t>(i)].PartNumber, pivot.PartNumber) < 0) ++i;
        while (ComparePartNumbers(pivot.PartNumber, a[static_cast<std::size_t>(j)].PartNumber) < 0) --j;
        // Equal entries are swapped too, which is what fixes their final order. With two equal
        // entries at places 0 and 1, both scans stop at once, the pair changes places, and i = 1,
        // j = 0 ends the loop: the result is reversed.
        if (i <= j) std::swap(a[static_cast<std::size_t>(i++)], a[static_cast<std::size_t>(j--)]);
    } while (i <= j);
    // After the loop j is below i, and the two parts are sorted separately. A part of one entry or
    // none is not entered, which ends the recursion. The first call needs at least one entry.
    if (first < j) PlainQuicksort(a, first, j);
    if (i < last) PlainQuicksort(a, i, last);
}

}  // namespace

// Equal part numbers (a damaged file) come out in the order the plain quicksort gives
// them, whatever the lengths, the bytes stored beyond them and the characters.
TEST(PartIndexSort, DuplicatesInThePlainQuicksortsOrder) {
    // Runs SortIndex and PlainQuicksort on identical tables and compares RecordNo place by place.
    // The part numbers would not do, since equal ones look the same in whichever order they come
    // out.
    HeadlessConsole console;
    ReservePartIndex();
    std::mt19937 random(11);
    // The texts with zero bytes are built with an explicit length, as the plain constructor would
    // stop at the first zero and leave just "AB".
    const std::string pieces[] = {"", "A", "AB", "AB ", "A\x82", std::string("AB\0", 3), std::string("AB\0\0", 4),
                                  "\xFF", "PN-0001", "PN-0001         "};
    for (int round = 0; round < 20; ++round) {
        const int n = 1 + static_cast<int>(random() % 2500);
        std::vector<IndexEntry> entries(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            IndexEntry& e = entries[static_cast<std::size_t>(k)];
            for (char& c : e.PartNumber.chars) c = static_cast<char>(random());   // what lies beyond the length
            e.PartNumber.Assign(pieces[random() % std::size(pieces)]);
            // About one entry in seven gets a length byte of 20 or more, above the 16 characters
            // there is room for. Both sorts must treat such an entry alike.
            e.PartNumber.length = static_cast<std::uint8_t>(e.PartNumber.length + (random() % 7 == 0 ? 20 : 0));
            e.RecordNo = static_cast<std::uint16_t>(k);
        }
        // Copied before either sort runs: the order of equal numbers depends on the starting
        // arrangement, so both sorts must begin from the same one.
        std::copy(entries.begin(), entries.end(), PartIndex);
        SortIndex(0, n - 1);
        PlainQuicksort(entries, 0, n - 1);
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(PartIndex[k].RecordNo, entries[static_cast<std::size_t>(k)].RecordNo) << "round " << round << ", place " << k;
    }
}

// The probe budget is just enough: every entry present is found, for every count the
// index can hold.
TEST(PartIndexSearch, EveryEntryIsFoundForEveryPartCount) {
    HeadlessConsole console;
    ReservePartIndex();
    // Two-byte keys keep the 4.5 million searches quick; the order is that of 2 * i.
    auto key = [](int v) { return std::string{static_cast<char>(0x10 + (v >> 8)), static_cast<char>(v & 0xFF)}; };
    std::vector<std::string> keys;
    for (int i = 0; i < MaxParts; ++i) {
        // Only even values are stored, 2, 4, 6 and so on, which leaves the odd ones free as absent
        // keys. The high byte comes first, so bytewise order follows the value even where the low
        // byte wraps: 254 gives 0x10 0xFE and 256 gives 0x11 0x00.
        keys.push_back(key(2 * i + 2));
        PartIndex[i].PartNumber.Assign(keys.back());
    }
    // Counts wrong answers of both kinds, but only the first four are printed, so a broken search
    // does not flood the output with millions of lines.
    long missed = 0;
    // The table is filled once in ascending order, so its first n entries form a sorted index for
    // whatever n is, and only PartCount changes. The last absent key, 2n + 4, is the number of
    // entry n + 1, which lies in the table beyond the count for n up to MaxParts - 2: a search
    // that looked past PartCount would find it.
    for (int n = 1; n <= MaxParts; ++n) {
        PartCount = static_cast<std::int16_t>(n);
        for (int i = 0; i < n; ++i)
            if (SearchIndex(keys[static_cast<std::size_t>(i)]) != i && ++missed < 5)
                ADD_FAILURE() << "entry " << i << " of " << n << " not found";
        // Absent keys: before the first, between two, after the last.
        for (const std::string& absent : {key(0), key(2 * (n / 2) + 1), key(2 * n + 4)})
            if (SearchIndex(absent) != -1 && ++missed < 5) ADD_FAILURE() << "absent key found in " << n;
    }
    EXPECT_EQ(missed, 0);
    // An empty index must answer -1, although the table still holds the key asked for.
    PartCount = 0;
    EXPECT_EQ(SearchIndex(keys[0]), -1);
}

TEST(PartIndexSearch, FindPartReadsTheRecordOrLeavesCurrentPartAlone) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = GeneratedParts(MaxParts);
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenFile();
    LoadIndex(false);
    ASSERT_EQ(PartCount, MaxParts);
    std::int16_t position = -1;
    // Both ends and the middle of the index, where a bisection with a wrong bound would miss
    // first.
    for (int i : {0, 1, 1499, 2998, 2999}) {
        ASSERT_TRUE(FindPart(PartIndex[i].PartNumber.Str(), position));
        EXPECT_EQ(position, i);
        // RecordNo leads from the sorted place back to the place in the file. Comparing the
        // encoded bytes covers the whole record, not just its part number.
        EXPECT_EQ(EncodeRecord(CurrentPart), EncodeRecord(parts[PartIndex[i].RecordNo]));
    }
    // Only the first 16 characters count.
    ASSERT_TRUE(FindPart(StoredNumber("P00042") + "TAIL", position));
    EXPECT_EQ(CurrentPart.PartNumber.Str(), StoredNumber("P00042"));
    const RecordBytes before = EncodeRecord(CurrentPart);
    // The third text lacks the blanks StoredNumber pads with. It is a mere prefix of a stored
    // number, and so counts as absent.
    for (const std::string& absent : {StoredNumber("P00000"), StoredNumber("P03001"), std::string("P00042")}) {
        EXPECT_FALSE(FindPart(absent, position));
        // A miss sets the position to PartCount, one past the last entry, unlike SearchIndex,
        // which gives -1.
        EXPECT_EQ(position, MaxParts);
        EXPECT_EQ(EncodeRecord(CurrentPart), before);
    }
}

TEST(PartIndexSearch, AFailedReadOfAFoundPartIsFatal) {
    HeadlessConsole console;
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 3);
    OpenFile();
    LoadIndex(false);
    // Set after the load, so the first read it meets is the one FindPart makes for the record, not
    // one of the load's.
    FailOnce(console, FileOp::Read, 1, DosError::HardwareFailure);
    std::int16_t position = 0;
    const ProgramResult end = RunUntilEnd([&] { FindPart(StoredNumber("P00002"), position); });
    EXPECT_TRUE(end.runtimeError);
    EXPECT_EQ(end.code, 162);
    // The read behind a search offers no Retry, unlike the reads of LoadIndex: the program ends
    // with a runtime error without waiting for a key.
    EXPECT_TRUE(console.ScriptDone()) << "no box";
}

TEST(PartIndexLoad, ProgressBoxOverTheLoadingAndSortedResult) {
    HeadlessConsole console;
    TempDir dir;
    std::vector<PartRecord> parts;
    for (const char* n : {"ZETA", "MU", "AB-1", "AB", "ALPHA"}) parts.push_back(MakePart(n));
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenFile();
    // The box is read while a fault on the third read holds the loading.
    FailOnce(console, FileOp::Read, 3, DosError::DiskRead);
    // The screen is kept whenever a key is waited for. The error box waits for its answer while
    // the progress box is still up, so one picture shows both.
    RecordScreensAtKeyReads(console);
    console.Type({"r"});
    LoadIndex(true);
    EXPECT_TRUE(console.ScriptDone());
    const ScreenShot s = ScreenShowing("Disk Read Error");
    EXPECT_EQ(s.Text(20, 10, 1), "╔");
    EXPECT_EQ(s.Text(60, 10, 1), "╗");
    EXPECT_EQ(s.Text(20, 12, 1), "║");
    EXPECT_EQ(s.Text(60, 12, 1), "║");
    EXPECT_EQ(s.Attr(20, 10), 0x1F);
    EXPECT_EQ(s.Text(24, 13, 26), "Initializing Database ....");
    EXPECT_EQ(s.Attr(24, 13), 0x1E);
    // The count is of records already read: the third read fails, so 2 stands there. The blank
    // after it shows that no further digit follows.
    EXPECT_EQ(s.Text(51, 13, 2), "2 ");
    EXPECT_EQ(s.Attr(51, 13), 0x1E);

    // Retry repeats the failed read and the loading goes on from there, so the third record is
    // neither skipped nor loaded twice.
    EXPECT_EQ(PartCount, 5);
    EXPECT_EQ(IndexNumbers(), (std::vector<std::string>{StoredNumber("AB"), StoredNumber("AB-1"), StoredNumber("ALPHA"),
                                                       StoredNumber("MU"), StoredNumber("ZETA")}));
    ExpectSortedAndConsistent(parts);
    EXPECT_EQ(WindowDepth, 1) << "the box is closed";
    EXPECT_EQ(console.Row(13), std::string(80, ' '));
}

namespace {

// A clock that moves on by a set time each time it is read: work that takes that long.
std::uint64_t clockMs = 0;
// With a step of 0 time stands still and the load seems to take none. With 20, each reading of the
// clock finds 20 ms gone.
std::uint64_t clockStepMs = 0;
std::uint64_t SteppingClock() { return clockMs += clockStepMs; }
int boxPictures = 0;
// Takes the place of Platform.Present and looks at the screen as it is sent, so a box that was
// drawn but never presented is not counted.
void CountBoxPictures() {
    if (HeadlessConsole::Active->Text(24, 13, 22) == "Initializing Database ") ++boxPictures;
}

}  // namespace

// A load quicker than a frame sends no picture of its box (the next screen covers it);
// a slow one shows the box and its count going up.
TEST(PartIndexLoad, TheBoxIsShownOnlyWhenTheLoadTakesLongerThanAFrame) {
    struct Case {
        std::uint64_t msPerClockReading;
        bool boxShown;
    } cases[] = {{0, false}, {20, true}};
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        FillDatabase(dir.File("PARTFILE.DB"), 300);
        OpenFile();
        // The clock, the counter and the two hooks are set after the file is opened, so only what
        // LoadIndex itself does is timed and counted.
        clockMs = 1000;
        clockStepMs = c.msPerClockReading;
        boxPictures = 0;
        Platform.NowMs = SteppingClock;
        Platform.Present = CountBoxPictures;
        LoadIndex(true);
        EXPECT_EQ(PartCount, 300);
        if (c.boxShown) {
            // A single picture would show the box but not its count moving, so at least two are
            // asked for.
            EXPECT_GT(boxPictures, 1) << "the box, and its count going up";
        } else {
            EXPECT_EQ(boxPictures, 0);
        }
    }
}

TEST(PartIndexLoad, TheCountRunsToTheLastRecord) {
    HeadlessConsole console;
    TempDir dir;
    FillDatabase(dir.File("PARTFILE.DB"), 1234);
    OpenFile();
    FailOnce(console, FileOp::Read, 1234, DosError::ReadFault);   // the last record's
    RecordScreensAtKeyReads(console);
    console.Type({"r"});
    LoadIndex(true);
    // 1233 is no round number, so a count brought up to date only every so many records would be
    // caught here.
    EXPECT_EQ(ScreenShowing("Device Read Fault").Text(51, 13, 5), "1233 ");
    EXPECT_EQ(PartCount, 1234);
}

TEST(PartIndexLoad, FilesOfEveryShape) {
    struct Case {
        const char* what;
        std::string bytes;
        int count;
    };
    // Two records in descending order, B before A, so the load has something to sort. At 115 bytes
    // a record this makes 230 bytes.
    const std::string two = [] {
        std::string b;
        for (const char* n : {"B", "A"}) {
            const RecordBytes r = EncodeRecord(MakePart(n));
            b.append(reinterpret_cast<const char*>(r.data()), r.size());
        }
        return b;
    }();
    std::string longLength = two;
    longLength[0] = static_cast<char>(200);   // B's PartNumber length above 16
    // The count is the number of whole records, and a shorter rest at the end is ignored: 240
    // bytes give 2 with 10 left over, and 808 bytes of 0xFF give 7 with 3 left over.
    const Case cases[] = {
        {"empty", "", 0},
        {"230 bytes", two, 2},
        {"240 bytes", two + std::string(10, 'x'), 2},
        {"0xFF garbage", std::string(115 * 7 + 3, '\xFF'), 7},
        {"a length byte above the capacity", longLength, 2},
        {"zero bytes", std::string(115 * 3, '\0'), 3},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        WriteFileBytes(dir.File("PARTFILE.DB"), c.bytes);
        OpenFile();
        LoadIndex(false);
        EXPECT_EQ(PartCount, c.count) << c.what;
        // Length() must stay within the 16 characters of the field even when the stored byte says
        // 200 or 255.
        for (int i = 0; i < PartCount; ++i) EXPECT_LE(PartIndex[i].PartNumber.Length(), 16) << c.what;
        for (int i = 1; i < PartCount; ++i)
            EXPECT_LE(ComparePartNumbers(PartIndex[i - 1].PartNumber, PartIndex[i].PartNumber), 0) << c.what;
        EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), c.bytes) << c.what << ": loading writes nothing";
        std::int16_t position = -1;
        EXPECT_EQ(FindPart(StoredNumber("NONE"), position), false);
        // With the empty file this is 0, so a search before any part exists also gives a usable
        // position.
        EXPECT_EQ(position, PartCount);
    }
}

// The opening's load sorts only the middle, which the first screen shows; CompleteIndex
// then gives the order of a whole load, entry for entry, equal numbers included.
TEST(PartIndexLoad, TheFirstScreenLoadSortsTheMiddleAndCompleteIndexTheRest) {
    std::mt19937 random(5);
    // Makes the names for 0 to n - 1 and shuffles them, so the order in the file says nothing
    // about the sorted order.
    const auto numbered = [&](int n, auto name) {
        std::vector<std::string> v;
        for (int k = 0; k < n; ++k) v.push_back(name(k));
        std::shuffle(v.begin(), v.end(), random);
        return v;
    };
    // The returned function keeps only the pointer to the format, which is enough because literals
    // are passed. The longest result has 15 characters, well within the buffer.
    const auto printed = [](const char* format) {
        return [format](int k) {
            char b[32];
            std::snprintf(b, sizeof b, format, k);
            return std::string(b);
        };
    };
    // Renaming P0501 makes two entries called P0500. Sorted, they stand at places 500 and 501,
    // right at the middle of 1000.
    std::vector<std::string> equalInMiddle = numbered(1000, printed("P%04d"));
    for (std::string& n : equalInMiddle)
        if (n == "P0501") n = "P0500";
    // Here the pair is P0002, at places 2 and 3, away from the middle, so the partial load may
    // leave it for CompleteIndex to put in order.
    std::vector<std::string> equalElsewhere = numbered(1000, printed("P%04d"));
    for (std::string& n : equalElsewhere)
        if (n == "P0003") n = "P0002";
    std::vector<std::string> bytes;   // any bytes, short and long, some equal
    for (int k = 0; k < 900; ++k) {
        std::string n(1 + random() % 16, ' ');
        for (char& c : n) c = static_cast<char>(random() % 4 == 0 ? 'A' : random());
        bytes.push_back(n);
    }
    const struct Case {
        const char* what;
        std::vector<std::string> numbers;
    } cases[] = {
        {"3000 scattered numbers", numbered(3000, printed("PN-%05d"))},
        {"a long common start", numbered(3000, printed("SUPPLIER-A-%04d"))},
        {"few first characters", numbered(3000, [](int k) { return "BOLT-M" + std::to_string(k % 7) + "-" + std::to_string(k); })},
        {"equal numbers in the middle", equalInMiddle},
        {"equal numbers outside it", equalElsewhere},
        {"any bytes", bytes},
        {"fewer than a few pages", numbered(60, printed("N%d"))},
        {"one", {"A"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        std::string file;
        for (const std::string& n : c.numbers) {
            const RecordBytes r = EncodeRecord(MakePart(n));
            file.append(reinterpret_cast<const char*>(r.data()), r.size());
        }
        WriteFileBytes(dir.File("PARTFILE.DB"), file);
        OpenFile();
        LoadIndex(false);
        // The whole load is copied as the reference, because the next load overwrites PartIndex.
        const std::vector<IndexEntry> whole(PartIndex, PartIndex + PartCount);
        LoadIndex(false, IndexLoad::FirstScreen);
        ASSERT_EQ(PartCount, static_cast<int>(whole.size())) << c.what;
        const int n = PartCount;
        // The bounds are cut to the table for short files. With no parts the range runs from 0 to
        // -1, and nothing is compared.
        for (int k = std::max(n / 2 - FirstScreenReach, 0); k <= std::min(n / 2 + FirstScreenReach, n - 1); ++k)
            ASSERT_EQ(PartIndex[k].RecordNo, whole[static_cast<std::size_t>(k)].RecordNo) << c.what << ", place " << k;
        // Has to be read before CompleteIndex, after which the answer is true in any case.
        const bool wasComplete = IndexComplete();
        CompleteIndex();
        EXPECT_TRUE(IndexComplete());
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(PartIndex[k].RecordNo, whole[static_cast<std::size_t>(k)].RecordNo) << c.what << ", place " << k;
        if (std::string(c.what) == "3000 scattered numbers") {
            EXPECT_FALSE(wasComplete) << "the rest was left";
        }
        // Equal numbers get their order from the swaps of the sort as a whole, so with a pair in
        // the middle the first load must already have done all of it.
        if (std::string(c.what) == "equal numbers in the middle") {
            EXPECT_TRUE(wasComplete) << "sorted whole at once";
        }
        // The partial load may leave sorting undone. The whole load after it must clear that
        // state, or a later CompleteIndex would work on an index already in order.
        LoadIndex(false, IndexLoad::FirstScreen);
        LoadIndex(false);
        EXPECT_TRUE(IndexComplete()) << c.what << ": a whole load leaves nothing for later";
    }
}

TEST(PartIndexLoad, MoreThanMaxPartsLoadsTheFirstMaxParts) {
    HeadlessConsole console;
    TempDir dir;
    std::vector<PartRecord> parts;
    // The numbers fall as the file goes on, so the five records past the limit have the smallest
    // ones. Had they been loaded, they would stand at the front of the index.
    for (int i = 0; i < MaxParts + 5; ++i) parts.push_back(MakePart("Q" + std::to_string(90000 - i)));
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    OpenFile();
    LoadIndex(false);
    EXPECT_EQ(PartCount, MaxParts);
    ExpectSortedAndConsistent(parts);
    std::int16_t position = 0;
    EXPECT_TRUE(FindPart(StoredNumber("Q90000"), position));
    // This is Q87000 with the limit at 3000, the number of the first record left out.
    EXPECT_FALSE(FindPart(StoredNumber("Q" + std::to_string(90000 - MaxParts)), position)) << "beyond the first 3000";
}

// Each file operation of the loading failing once: Retry gives the index a clean run
// gives; Abort ends the program with exit code 0 and the file untouched.
TEST(PartIndexLoad, EachOperationFailingOnceRetryAndAbort) {
    const std::vector<PartRecord> parts = GeneratedParts(40);
    std::vector<std::string> clean;
    {
        HeadlessConsole console;
        TempDir dir;
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        OpenFile();
        // Counting starts after OpenFile, so the one Open expected below is made by LoadIndex
        // itself. The 40 reads are one for each record, which makes read 40 in the fault list the
        // last.
        CountFileOps(console);
        LoadIndex(true);
        clean = IndexNumbers();
        EXPECT_EQ(FileOpsSeen(FileOp::Open), 1);
        EXPECT_EQ(FileOpsSeen(FileOp::Read), 40);
    }
    struct Fault {
        FileOp op;
        int nth;
        DosError code;
        const char* message;
    } faults[] = {{FileOp::Open, 1, DosError::TooManyOpenFiles, "Too Many Open Files"},
                  {FileOp::Seek, 1, DosError::SeekError, "Disk Seek Error"},
                  {FileOp::Read, 1, DosError::DiskRead, "Disk Read Error"},
                  {FileOp::Read, 17, DosError::ReadFault, "Device Read Fault"},
                  {FileOp::Read, 40, DosError::NotReady, "Drive or Printer NOT Ready"}};
    for (const Fault& f : faults) {
        for (const char* answer : {"r", "a"}) {
            HeadlessConsole console;
            TempDir dir;
            WriteDatabase(dir.File("PARTFILE.DB"), parts);
            // Taken before the load, so that the check at the end covers both answers, Retry and
            // Abort.
            const std::string bytes = FileBytes(dir.File("PARTFILE.DB"));
            OpenFile();
            InstallExitHandler();
            FailOnce(console, f.op, f.nth, f.code);
            RecordScreensAtKeyReads(console);
            console.Type({answer});
            const ProgramResult end = RunUntilEnd([] { LoadIndex(true); });
            // Guards against a fault that was never met, for instance when the operation number
            // lies past the last one made.
            EXPECT_TRUE(FaultFired());
            EXPECT_TRUE(AnyScreenShowed(f.message)) << f.message;
            EXPECT_TRUE(AnyScreenShowed("Retry")) << f.message;
            EXPECT_TRUE(console.ScriptDone());
            if (answer[0] == 'r') {
                // A code of -1 means LoadIndex returned and the program did not end.
                EXPECT_EQ(end.code, -1) << f.message;
                EXPECT_EQ(IndexNumbers(), clean) << f.message;
            } else {
                EXPECT_EQ(end.code, 0) << f.message;
                EXPECT_FALSE(end.runtimeError);
            }
            EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), bytes) << f.message;
        }
    }
}
