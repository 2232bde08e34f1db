#pragma once
// Sub-Lists: every part that passes one test, shown as a list that scrolls and pans.

#include "database/part_index.h"
#include "database/part_record.h"
#include "list/list_view.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a Sub-List passes: a search text in one field, or a quantity below its minimum.
enum class MatchKind : std::uint8_t {
    Description = 0,
    Depleted = 1,
    Location = 2,
    Supplier1 = 3,
    Supplier2 = 4,
    Comment = 5,
};

// True when the part passes the test of the kind: the text found within the field, or
// (Depleted) its stock below its minimum.
bool PartMatches(const PartRecord& part, MatchKind matchKind, std::string_view text);

// 0 when nothing matched (after its message box); otherwise the PartIndex position
// (1-based) of the part highlighted when the user left with Enter or F10.
std::int16_t ShowSubList(const std::string& searchText, MatchKind matchKind,
                         ColumnArrangement columnArrangement);
