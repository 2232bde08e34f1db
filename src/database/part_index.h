#pragma once
// The sorted in-memory index of part numbers.

#include "database/short_text.h"

#include <cstdint>
#include <string_view>

constexpr int MaxParts = 3000;

struct IndexEntry {
    ShortText<16> PartNumber;
    std::uint16_t RecordNo = 0;
    std::int16_t IndexPos = 0;   // in a Sub-List's table: the 1-based PartIndex position
};

// MaxParts entries reserved at start-up; entries 0..PartCount-1 are valid and sorted.
extern IndexEntry* PartIndex;
extern std::int16_t PartCount;

// Byte-wise order of part numbers; a prefix sorts first.
int ComparePartNumbers(const ShortText<16>& a, const ShortText<16>& b);

void ReservePartIndex();     // run-time error 203 when there is no memory
void ReleasePartIndex();
// What a load is for. `Whole`: the index sorted whole. `FirstScreen`, the opening's own
// load: the database as the opening has just opened it (not opened again), and the index
// sorted only around its middle entry (positions PartCount / 2 - FirstScreenReach to
// PartCount / 2 + FirstScreenReach), which is all the first screen shows; CompleteIndex
// sorts the rest, and must run before anything else reads the index.
enum class IndexLoad { Whole, FirstScreen };
constexpr int FirstScreenReach = 24;
void LoadIndex(bool showProgress, IndexLoad load = IndexLoad::Whole);
void CompleteIndex();    // nothing to do unless a FirstScreen load left the rest
bool IndexComplete();
void SortIndex(int first, int last);
// The bisection of FindPart with its probe budget (PartCount div 1024 + 10 probes): the
// 0-based entry whose PartNumber equals the first 16 characters, or -1. Reads nothing.
int SearchIndex(std::string_view partNumber);
// Exact match of the first 16 characters. Found: the 0-based position and the record in
// CurrentPart. Not found: position = PartCount, CurrentPart unchanged.
bool FindPart(std::string_view partNumber, std::int16_t& position);

void ResetPartIndexForTest();
