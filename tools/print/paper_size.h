#pragma once
// The paper the system is set up for.

#include "sheet_layout.h"

#include <string>

// The size named by the system's paper setting (PAPERSIZE, the file named by PAPERCONF,
// /etc/papersize), read through libpaper; A4 when nothing is set. An unknown name is A4
// as well, with `name` left as it was found.
PaperSize SystemPaperSize(std::string& name);

// The size of a named paper ("a4", "letter", ...); false when libpaper does not know it.
bool NamedPaperSize(const std::string& name, PaperSize& size);
