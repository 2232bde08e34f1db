#pragma once
// Sheets of text drawn into a PDF document with cairo: one page per sheet, the text in
// a monospaced font that is embedded, so the PDF can be searched and copied from.

#include "sheet_layout.h"

#include <string>
#include <vector>

// The font the text is set in.
constexpr const char* PrintFontFamily = "DejaVu Sans Mono";

// The PDF of the sheets, or an empty text with `error` saying why.
std::string RenderPdf(const std::vector<Sheet>& sheets, const PaperSize& paper, const std::string& title,
                      std::string& error);

// The code page 437 characters (as byte values) the print font has no glyph for.
std::vector<int> MissingGlyphs();

// Gives back what the font libraries keep for the life of the process (before exit, so
// that a leak check sees only real leaks).
void ReleaseFontCaches();
