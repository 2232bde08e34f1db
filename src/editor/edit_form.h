#pragma once
// The Edit / Add form.

#include <cstdint>
#include <string>

// partNumber: the part to open (sixteen blanks for a new one). highlight: the EDIT
// screen's 1-based highlight position, replaced by the position of the last save.
void EditPart(const std::string& partNumber, std::int16_t& highlight);
