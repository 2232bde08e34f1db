#pragma once
// Whole screens compared with golden files under tests/golden/: the 25 text rows as
// UTF-8, a blank line, then 25 rows of attributes as two hex digits per cell.
// BRANTOK_UPDATE_GOLDEN=1 writes the file from the screen instead.

#include "support/headless.h"

#include <string>

namespace bt {

std::string ScreenPicture(const HeadlessConsole& console);
std::string ScreenPicture(const Snapshot& shot);
// A gtest failure (with the differing rows) when the screen differs from golden/<name>.
void ExpectScreenMatchesGolden(const HeadlessConsole& console, const std::string& name);
void ExpectScreenMatchesGolden(const Snapshot& shot, const std::string& name);

}  // namespace bt

using bt::ExpectScreenMatchesGolden;
using bt::ScreenPicture;
