#pragma once
// Sub-Lists: every part that passes one test, shown as a list that scrolls and pans.

#include "database/part_index.h"

#include <cstdint>
#include <string>

enum MatchKind : std::uint8_t {
    MatchDescription = 0,
    MatchDepleted = 1,
    MatchLocation = 2,
    MatchSupplier1 = 3,
    MatchSupplier2 = 4,
    MatchComment = 5,
};

// 0 when nothing matched (after its message box); otherwise the PartIndex position
// (1-based) of the part highlighted when the user left with Enter or F10.
std::int16_t ShowSubList(const std::string& searchText, std::uint8_t matchKind,
                         std::int16_t columnArrangement);
