#pragma once
// Sheets of text drawn into a PDF document with cairo: one page per sheet, the text in
// a monospaced font that is embedded, so the PDF can be searched and copied from.

#include "sheet_layout.h"

#include <cairo.h>

#include <string>
#include <vector>

// The font the text is set in.
constexpr const char* PrintFontFamily = "DejaVu Sans Mono";

// The PDF of the sheets, or an empty text with `error` saying why.
std::string RenderPdf(const std::vector<Sheet>& sheets, const PaperSize& paper, const std::string& title,
                      std::string& error);

// A PDF document drawn into `pdf` as it is made (sizes in points), its title and maker
// set: the drawing on its first page.
cairo_t* OpenPdf(std::string& pdf, double width, double height, const std::string& title);
// Ends the drawing and the document; false, with `pdf` emptied and `error` saying why,
// when cairo could not make it.
bool ClosePdf(cairo_t* cr, std::string& pdf, std::string& error);

// The code page 437 characters (as byte values) the print font has no glyph for.
std::vector<int> MissingGlyphs();

// Gives back what the font libraries keep for the life of the process (before exit, so
// that a leak check sees only real leaks).
void ReleaseFontCaches();
