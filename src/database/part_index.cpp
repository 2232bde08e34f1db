#include "database/part_index.h"

#include "database/open_database.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/host/program_end.h"
#include "screen/error_boxes.h"
#include "screen/windows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

IndexEntry* PartIndex = nullptr;
std::int16_t PartCount = 0;

namespace {

// Eight characters at once, in an order that compares as the characters do.
std::uint64_t Chunk(const char* chars) {
    std::uint64_t value;
    std::memcpy(&value, chars, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
}

}  // namespace

int ComparePartNumbers(const ShortText<16>& a, const ShortText<16>& b) {
    const int la = a.Length();
    const int lb = b.Length();
    const int common = std::min(la, lb);
    // Character by character as unsigned bytes: eight at a time while eight are common.
    int i = 0;
    for (; i + 8 <= common; i += 8) {
        const std::uint64_t ca = Chunk(a.chars.data() + i);
        const std::uint64_t cb = Chunk(b.chars.data() + i);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    for (; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a.chars[static_cast<std::size_t>(i)]);
        const auto cb = static_cast<unsigned char>(b.chars[static_cast<std::size_t>(i)]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

void ReservePartIndex() {
    if (PartIndex) return;
    PartIndex = new (std::nothrow) IndexEntry[MaxParts];
    if (!PartIndex) RunTimeError(DosError::HeapOverflow);
}

void ReleasePartIndex() {
    delete[] PartIndex;
    PartIndex = nullptr;
}

namespace {

// A FirstScreen load whose index is sorted only around its middle.
bool restUnsorted = false;

std::uint64_t HighKeyOf(const ShortText<16>& number);
bool SortAroundMiddle(std::uint64_t differs);

}  // namespace

void LoadIndex(bool showProgress, IndexLoad load) {
    ReservePartIndex();
    restUnsorted = false;
    if (showProgress) {
        OpenWindow(20, 10, 60, 16, Blue);
        DrawFrame(20, 10, 60, 16);
        ConTextColor(Yellow);
        WriteAt("Initializing Database ....", 5, 4);
    }
    if (load != IndexLoad::FirstScreen || !DosIsOpen(DatabaseFile))
        RetryOrEndProgram([] { DosReset(DatabaseFile, PartRecordSize); });
    else
        RetryOrEndProgram([] { DosSeek(DatabaseFile, 0); });
    int i = 0;
    // The records are taken where they lie in what was read of the file; only the part
    // number of each is needed, so the whole record is taken apart once, for the last one
    // read, which CurrentPart holds. A read that fails is read again, from the record that
    // failed, or ends the program.
    RecordBytes bytes{};
    bool anyRead = false;
    // The count in the box is written when it is to be shown: at a picture, before a
    // failed read's box, at the end.
    const auto writeCount = [&i] { WriteAt(std::to_string(i), 32, 4); };
    const int BlockRecords = static_cast<int>(std::max<std::size_t>(ReadAheadBytes / PartRecordSize, 1));
    std::uint64_t differs = 0;
    std::uint64_t firstHigh = 0;
    auto take = [&](const char* records, std::int64_t count) {
        if (!anyRead) firstHigh = HighKeyOf(PartNumberAt(records));
        anyRead = true;
        // Worked on in locals: the stores of the part numbers' characters could be
        // stores to anything, which would have every captured figure read again.
        IndexEntry* const index = PartIndex;
        int next = i;
        std::uint64_t bits = differs;
        for (std::int64_t k = 0; k < count; ++k, records += PartRecordSize) {
            IndexEntry& entry = index[next];
            entry.PartNumber = PartNumberAt(records);
            entry.RecordNo = static_cast<std::uint16_t>(next);
            entry.IndexPos = 0;
            // The bits in which the first halves of the keys differ, for SortAroundMiddle.
            bits |= HighKeyOf(entry.PartNumber) ^ firstHigh;
            ++next;
            // The clock is asked once for 64 records: they take some microseconds (a slow
            // disk is slow at its reads, and the console looks at the clock before those).
            if (showProgress && next % 64 == 0 && ConFrameDue(ClockEveryOutputs)) {
                i = next;
                writeCount();
                ConPresent();
            }
        }
        i = next;
        differs = bits;
    };
    while (i < MaxParts) {
        bool atEnd = false;
        RetryOrEndProgram([&atEnd] { atEnd = DosEof(DatabaseFile); });
        if (atEnd) break;
        RetryOrEndProgram([&] {
            DosSeek(DatabaseFile, i);
            // A block at a time, so that the count is written before the next block is
            // read (a slow read shows what was loaded before it).
            if (!DosErrorPending()) DosReadEach(DatabaseFile, std::min(MaxParts - i, BlockRecords), take,
                                                  reinterpret_cast<char*>(bytes.data()));
            if (showProgress && i > 0) writeCount();
        });
    }
    if (showProgress) ConEndOfCount();   // its last figure, when the count has been showing
    if (anyRead) CurrentPart = DecodeRecord(bytes);
    PartCount = static_cast<std::int16_t>(i);
    if (load == IndexLoad::FirstScreen && SortAroundMiddle(differs))
        restUnsorted = true;
    else if (PartCount > 1)
        SortIndex(0, PartCount - 1);
    if (showProgress) CloseWindow();
}

namespace {

// A part number as two numbers and its length, which order as ComparePartNumbers does:
// the characters beyond the length count as zeros, and the length decides between texts
// equal so far (a zero character cannot tell them apart, and one of them has a character
// there only if it is the longer).
struct SortKey {
    std::uint64_t high, low;
    int length;
};

// The first n characters of a chunk kept, the rest zero (n from 0 to 8).
std::uint64_t Leading(std::uint64_t chunk, int n) {
    return n >= 8 ? chunk : n <= 0 ? 0 : chunk & ~(~std::uint64_t{0} >> (8 * n));
}

// The first half of a key: its first eight characters, as KeyOf orders them.
std::uint64_t HighKeyOf(const ShortText<16>& number) { return Leading(Chunk(number.chars.data()), number.Length()); }

SortKey KeyOf(const ShortText<16>& number) {
    const int length = number.Length();
    return {HighKeyOf(number), Leading(Chunk(number.chars.data() + 8), length - 8), length};
}

bool Before(const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.length < b.length;
}

// The quicksort of the index, run on the entries' places rather than the entries: a swap
// moves two small numbers. The comparisons and swaps are those the entries themselves
// would take, so the order found is the same, duplicates included.
void SortPlaces(std::uint16_t* place, int first, int last) {
    int i = first;
    int j = last;
    const SortKey pivot = KeyOf(PartIndex[place[(first + last) / 2]].PartNumber);
    do {
        while (Before(KeyOf(PartIndex[place[i]].PartNumber), pivot)) ++i;
        while (Before(pivot, KeyOf(PartIndex[place[j]].PartNumber))) --j;
        if (i <= j) {
            std::swap(place[i], place[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortPlaces(place, first, j);
    if (i < last) SortPlaces(place, i, last);
}

// The radix sort's digits: eleven bits of a key at a time, so that a key whose
// differences lie in four characters takes three passes, with a count table that stays
// small.
constexpr int DigitBits = 11;
constexpr std::size_t Digits = std::size_t{1} << DigitBits;

// One pass of the radix sort: the places, stably, in the order of the digit of each
// entry's key (`keys` by entry) at `shift`.
void RadixPass(const std::uint64_t* keys, int shift, int first, std::uint16_t* place, std::uint16_t* spare,
               std::size_t n) {
    std::array<std::uint32_t, Digits + 1> count{};
    for (std::size_t k = 0; k < n; ++k) ++count[(keys[k] >> shift & (Digits - 1)) + 1];
    for (std::size_t v = 1; v <= Digits; ++v) count[v] += count[v - 1];
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t p = place[k];
        spare[count[keys[p - first] >> shift & (Digits - 1)]++] = p;
    }
    std::copy(spare, spare + n, place);
}

// Every pass a key half needs, from its last digit to its first: none where all keys
// have the same bits.
void RadixPasses(const std::uint64_t* keys, std::uint64_t differs, int first, std::uint16_t* place,
                 std::uint16_t* spare, std::size_t n) {
    for (int shift = 0; shift < 64; shift += DigitBits)
        if ((differs >> shift & (Digits - 1)) != 0) RadixPass(keys, shift, first, place, spare, n);
}

// The places in order of their part numbers by a stable radix sort: the lengths first,
// then the second half of the keys and the first, digit by digit from the last. No
// comparison, so no guessing wrong for the processor: several times quicker than the
// quicksort. The keys' first halves are taken once into `high` (by entry); the lengths
// and second halves, which seldom differ, into `other` only when they do.
void RadixPlaces(int first, std::uint16_t* place, std::uint16_t* spare, std::uint64_t* high, std::size_t n) {
    const SortKey one = KeyOf(PartIndex[first].PartNumber);
    std::uint64_t highDiffers = 0, lowDiffers = 0, lengthDiffers = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const SortKey key = KeyOf(PartIndex[first + static_cast<int>(k)].PartNumber);
        high[k] = key.high;
        highDiffers |= key.high ^ one.high;
        lowDiffers |= key.low ^ one.low;
        lengthDiffers |= static_cast<std::uint64_t>(key.length ^ one.length);
    }
    if (lengthDiffers != 0 || lowDiffers != 0) {
        const auto other = std::make_unique_for_overwrite<std::uint64_t[]>(n);
        if (lengthDiffers != 0) {
            for (std::size_t k = 0; k < n; ++k)
                other[k] = static_cast<std::uint64_t>(PartIndex[first + static_cast<int>(k)].PartNumber.Length());
            RadixPasses(other.get(), lengthDiffers, first, place, spare, n);
        }
        if (lowDiffers != 0) {
            for (std::size_t k = 0; k < n; ++k) other[k] = KeyOf(PartIndex[first + static_cast<int>(k)].PartNumber).low;
            RadixPasses(other.get(), lowDiffers, first, place, spare, n);
        }
    }
    RadixPasses(high, highDiffers, first, place, spare, n);
}

}  // namespace

// Distinct part numbers have one order, whichever sort finds it: the radix sort finds it
// quickly. Equal ones (a damaged or foreign file) come out in the quicksort's order, the
// order the program has always given them, so the quicksort sorts a table that has any.
void SortIndex(int first, int last) {
    static_assert(MaxParts <= 65535, "an index place fits 16 bits");
    if (last <= first) return;
    const auto n = static_cast<std::size_t>(last - first + 1);
    // place[k]: the entry that belongs at first + k.
    // Every element below is written before it is read: none is cleared first.
    const auto places = std::make_unique_for_overwrite<std::uint16_t[]>(2 * n);
    std::uint16_t* const place = places.get();
    std::uint16_t* const spare = place + n;
    for (std::size_t k = 0; k < n; ++k) place[k] = static_cast<std::uint16_t>(first + static_cast<int>(k));
    const auto high = std::make_unique_for_overwrite<std::uint64_t[]>(n);   // by entry
    RadixPlaces(first, place, spare, high.get(), n);
    bool equalNumbers = false;
    for (std::size_t k = 1; k < n && !equalNumbers; ++k)
        equalNumbers = high[place[k - 1] - first] == high[place[k] - first] &&
                       ComparePartNumbers(PartIndex[place[k - 1]].PartNumber, PartIndex[place[k]].PartNumber) == 0;
    if (equalNumbers) {
        for (std::size_t k = 0; k < n; ++k) place[k] = static_cast<std::uint16_t>(first + static_cast<int>(k));
        SortPlaces(place, 0, static_cast<int>(n) - 1);
    }
    // The entries moved to their places cycle by cycle; a place done points at itself.
    for (std::size_t k = 0; k < n; ++k) {
        const auto home = static_cast<std::uint16_t>(first + static_cast<int>(k));
        if (place[k] == home) continue;
        const IndexEntry held = PartIndex[home];
        std::size_t j = k;
        while (place[j] != home) {
            const std::uint16_t from = place[j];
            PartIndex[first + static_cast<int>(j)] = PartIndex[from];
            place[j] = static_cast<std::uint16_t>(first + static_cast<int>(j));
            j = static_cast<std::size_t>(from - first);
        }
        PartIndex[first + static_cast<int>(j)] = held;
        place[j] = static_cast<std::uint16_t>(first + static_cast<int>(j));
    }
}

namespace {

// The middle of the index put in order while the rest waits (for the first screen, which
// shows only the middle): the entries of the ranks around PartCount / 2 are found by the
// bits of their keys, without sorting the others, and put at their places; the entries
// they displace go where they came from. Every entry's RecordNo is still its place in the
// file, so CompleteIndex can put them all back in the order of the file first and sort as
// a whole load would, equal numbers included. False (nothing moved) where this cannot be
// done so: a small index, keys whose first eight characters do not tell the middle apart,
// or equal numbers among the middle ones. `differs`: the bits in which the first halves of
// the keys differ, gathered by the load.
bool SortAroundMiddle(std::uint64_t differs) {
    const int n = PartCount;
    if (n <= 4 * FirstScreenReach) return false;
    const int lo = n / 2 - FirstScreenReach;
    const int hi = n / 2 + FirstScreenReach + 1;   // ranks lo .. hi - 1
    if (differs == 0) return false;
    // The digit: the first eleven bits in which the keys differ, taken once for each entry.
    const int top = 63 - std::countl_zero(differs);
    const int shift = std::max(top - (DigitBits - 1), 0);
    std::array<std::uint16_t, MaxParts> digit;
    std::array<std::uint16_t, Digits> count{};
    for (int k = 0; k < n; ++k) {
        const auto d = static_cast<std::uint16_t>(HighKeyOf(PartIndex[k].PartNumber) >> shift & (Digits - 1));
        digit[static_cast<std::size_t>(k)] = d;
        ++count[d];
    }
    std::size_t first = 0;   // the digits of ranks lo and hi - 1, and the ranks below them
    int below = 0;
    while (below + count[first] <= lo) below += count[first++];
    std::size_t last = first;
    for (int upTo = below + count[first]; upTo < hi; upTo += count[++last]) {
    }
    // The entries of those digits, in order: they are the ranks from `below` on.
    constexpr int MostPicked = 256;
    std::array<std::uint16_t, MostPicked> picked;
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const std::size_t d = digit[static_cast<std::size_t>(k)];
        if (d < first || d > last) continue;
        if (m == MostPicked) return false;
        picked[static_cast<std::size_t>(m++)] = static_cast<std::uint16_t>(k);
    }
    // Their keys taken once, and sorted; `picked` stays in the order of places.
    struct Keyed {
        SortKey key;
        std::uint16_t place;
    };
    std::array<Keyed, MostPicked> keyed;
    for (int j = 0; j < m; ++j) {
        const std::uint16_t k = picked[static_cast<std::size_t>(j)];
        keyed[static_cast<std::size_t>(j)] = {KeyOf(PartIndex[k].PartNumber), k};
    }
    std::sort(keyed.begin(), keyed.begin() + m, [](const Keyed& a, const Keyed& b) { return Before(a.key, b.key); });
    for (int j = 1; j < m; ++j)
        if (!Before(keyed[static_cast<std::size_t>(j - 1)].key, keyed[static_cast<std::size_t>(j)].key)) return false;
    // The entries in the places the picked ones take go to the places the picked ones
    // leave outside them; then the picked ones in order.
    std::array<IndexEntry, MostPicked> held;
    for (int j = 0; j < m; ++j) held[static_cast<std::size_t>(j)] = PartIndex[keyed[static_cast<std::size_t>(j)].place];
    int free = 0;   // the next picked place outside below .. below + m - 1
    const auto nextFree = [&] {
        while (picked[static_cast<std::size_t>(free)] >= below && picked[static_cast<std::size_t>(free)] < below + m) ++free;
        return picked[static_cast<std::size_t>(free++)];
    };
    for (int t = below; t < below + m; ++t)
        if (const std::size_t d = digit[static_cast<std::size_t>(t)]; d < first || d > last)
            PartIndex[nextFree()] = PartIndex[t];
    for (int j = 0; j < m; ++j) PartIndex[below + j] = held[static_cast<std::size_t>(j)];
    return true;
}

}  // namespace

void CompleteIndex() {
    if (!restUnsorted) return;
    restUnsorted = false;
    // Back in the order of the file, then sorted as a whole load sorts.
    for (int k = 0; k < PartCount; ++k)
        while (PartIndex[k].RecordNo != k) std::swap(PartIndex[k], PartIndex[PartIndex[k].RecordNo]);
    SortIndex(0, PartCount - 1);
}

bool IndexComplete() { return !restUnsorted; }

int SearchIndex(std::string_view partNumber) {
    ShortText<16> key;
    key.Assign(partNumber);
    if (PartCount <= 0 || !PartIndex) return -1;
    int lo = 0;
    int hi = PartCount;
    const int budget = PartCount / 1024 + 10;   // SearchProbeLimit
    for (int probe = 0; probe < budget; ++probe) {
        const int mid = lo + (hi - lo) / 2;
        const int order = ComparePartNumbers(PartIndex[mid].PartNumber, key);
        if (order == 0) return mid;
        if (order < 0)
            lo = mid;
        else
            hi = mid;
    }
    return -1;
}

bool FindPart(std::string_view partNumber, std::int16_t& position) {
    const int found = SearchIndex(partNumber);
    if (found < 0) {
        position = PartCount;
        return false;
    }
    ReadRecord(PartIndex[found].RecordNo);
    // No box covers this read: a failure is fatal.
    if (const DosError error = DosIoResult(); error != DosError::None) RunTimeError(error);
    position = static_cast<std::int16_t>(found);
    return true;
}

void ResetPartIndexForTest() {
    ReleasePartIndex();
    restUnsorted = false;
    PartCount = 0;
}
