#include "database/save_part.h"

#include "database/part_index.h"

// Not yet built: saving.

std::int16_t SavePart(std::int16_t) { return PartCount; }
