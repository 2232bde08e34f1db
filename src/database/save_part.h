#pragma once
// Saving and marking deleted: the one way a part reaches the database file.

#include <cstdint>

// position: the part's 0-based PartIndex entry, or PartCount for a new part. CurrentPart
// holds the part with LastModified set. Returns the part's 1-based position in the
// re-sorted index, or PartCount when a new part was refused because the index is full;
// -1 (after its box) when the file already has the part number in another record, or
// has no room left for a new one: nothing was written.
std::int16_t SavePart(std::int16_t position);
