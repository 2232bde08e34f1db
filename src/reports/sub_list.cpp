#include "reports/sub_list.h"

// Not yet built: Sub-Lists.

std::int16_t ShowSubList(const std::string&, std::uint8_t, std::int16_t) { return 0; }
