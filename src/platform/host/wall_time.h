#pragma once
// The host's wall-clock time, for records kept beside the database.

#include <cstdint>
#include <string>

// The local time now in ISO 8601 with its offset from UTC: "2026-12-22T10:42:08+01:00".
std::string LocalTimeIso8601();
// The same for a moment given in seconds since 1970 (UTC).
std::string LocalTimeIso8601At(std::int64_t seconds);

// The local date `agoMs` milliseconds before now (0: today's).
void LocalDate(std::uint64_t agoMs, int& year, int& month, int& day);
