#pragma once
// The information screen of F6: program and database figures.

#include <cstdint>
#include <string>

void ShowInformation();

// The free-space figure as the screen shows it: "976.6 Kbytes", "1.0 Megabytes".
// Above 1,000,000 bytes in megabytes of 1,024,000 bytes, otherwise in kilobytes of
// 1024 bytes, to the nearest tenth.
std::string FreeSpaceText(std::int32_t bytes);
