#pragma once
// The Edit / Add form: the one screen on which a part is added, changed, adjusted or
// marked deleted. It stays open for any number of parts in a row until F10.

#include <cstdint>
#include <string>

// partNumber: the part to open (sixteen blanks for a new one; only the first 16
// characters count). highlight: the EDIT screen's 1-based highlight position, replaced
// by the position of the last save or delete made on the form.
void EditPart(const std::string& partNumber, std::int16_t& highlight);

void ResetEditFormForTest();
