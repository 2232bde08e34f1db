#include "database/part_index.h"

// Not yet built: the index.

IndexEntry* PartIndex = nullptr;
std::int16_t PartCount = 0;

int ComparePartNumbers(const ShortText<16>&, const ShortText<16>&) { return 0; }
void ReservePartIndex() {}
void ReleasePartIndex() {}
void LoadIndex(bool) {}
void SortIndex(int, int) {}
bool FindPart(std::string_view, std::int16_t& position) {
    position = PartCount;
    return false;
}
void ResetPartIndexForTest() { PartCount = 0; }
