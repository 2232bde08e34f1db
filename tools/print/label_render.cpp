#include "label_render.h"

#include "barcode.h"
#include "pdf_render.h"

#include <cairo.h>

#include <algorithm>

namespace {

constexpr double PointsPerMm = 72 / 25.4;
constexpr double EdgeX = LabelEdgeX;
constexpr double EdgeY = 1.5;
// Texts keep further in from the sides: where a sheet's labels reach the paper's edge,
// a printer prints nothing in the few millimetres it holds the paper by.
constexpr double TextInset = 4.0;
constexpr double Gap = 0.8;
// The part number's type and the small type, as fractions of the label's height; the
// text is made smaller where it would not fit the width.
constexpr double LargeType = 0.2;
constexpr double SmallType = 0.11;
constexpr double TallestBars = 15;

// A line of text: its font size (the em, in mm) chosen so that its cell is at most
// `cell` high and the text at most `width` wide.
struct Line {
    std::string text;
    double size = 0;
    double ascent = 0;
    double cell = 0;
};

Line FitLine(cairo_t* cr, const std::string& text, bool bold, double cell, double width) {
    cairo_select_font_face(cr, PrintFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_font_extents_t f;
    cairo_font_extents(cr, &f);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    const double perEmHeight = (f.ascent + f.descent) / 10;
    // The ink's right end as well as the advance: nothing may stick out of the box.
    const double perEmWidth = std::max(e.x_advance, e.x_bearing + e.width) / 10;
    Line line;
    line.text = text;
    line.size = cell / perEmHeight;
    if (perEmWidth > 0) line.size = std::min(line.size, width / perEmWidth);
    line.ascent = f.ascent / 10 * line.size;
    line.cell = perEmHeight * line.size;
    return line;
}

void DrawLine(cairo_t* cr, const Line& line, bool bold, double x, double top) {
    if (line.text.empty()) return;
    cairo_select_font_face(cr, PrintFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, line.size);
    cairo_move_to(cr, x, top + line.ascent);
    cairo_show_text(cr, line.text.c_str());
}

void DrawBars(cairo_t* cr, const Barcode& code, double module, double x, double y) {
    for (const BarRect& r : code.bars)
        cairo_rectangle(cr, x + r.x * module, y + r.y * module, r.width * module, r.height * module);
    cairo_fill(cr);
}

double ModuleFor(double modules, double room) { return ModuleDots(modules, room) * LabelPrinterDot; }

std::string LocationAndSupplier(const LabelFields& label) {
    std::string text;
    if (!label[2].empty()) text = "Loc: " + label[2];
    if (!label[3].empty()) text += (text.empty() ? "" : "  ") + std::string("Sup: ") + label[3];
    return text;
}

// A label whose part number is a QR code: the code at the right, as high as the label
// lets it be; the texts to its left.
bool DrawQrLabel(cairo_t* cr, const LabelFields& label, const LabelBox& box, std::string& why) {
    Barcode code;
    if (!MakeBarcode(label[0], 0, code, why)) return false;
    const double high = box.height - 2 * EdgeY;
    const double module = ModuleFor(code.width, std::min(high, box.width / 2));
    if (module == 0) {
        why = "the QR code does not fit the label";
        return false;
    }
    const double side = code.width * module;
    DrawBars(cr, code, module, box.x + box.width - TextInset - side, box.y + (box.height - side) / 2);
    const double textWidth = box.width - 2 * TextInset - side;
    const double small = box.height * SmallType;
    const Line lines[] = {FitLine(cr, label[0], true, box.height * LargeType, textWidth),
                          FitLine(cr, label[1], false, small, textWidth),
                          FitLine(cr, label[2].empty() ? "" : "Loc: " + label[2], false, small, textWidth),
                          FitLine(cr, label[3].empty() ? "" : "Sup: " + label[3], false, small, textWidth)};
    double total = Gap;
    for (const Line& line : lines) total += line.cell;
    double y = box.y + std::max(EdgeY, (box.height - total) / 2);
    for (const Line& line : lines) {
        DrawLine(cr, line, &line == &lines[0], box.x + TextInset, y);
        y += line.cell + (&line == &lines[0] ? Gap : 0);
    }
    return true;
}

// A label whose part number is Code 128: the number, its bars beneath, then the texts.
bool DrawCode128Label(cairo_t* cr, const LabelFields& label, const LabelBox& box, std::string& why) {
    const double width = box.width - 2 * TextInset;
    const Line number = FitLine(cr, label[0], true, box.height * LargeType, width);
    const Line description = FitLine(cr, label[1], false, box.height * SmallType, width);
    const Line rest = FitLine(cr, LocationAndSupplier(label), false, box.height * SmallType, width);
    const double texts = number.cell + description.cell + rest.cell + 2 * Gap;
    const double barsHigh = std::min(TallestBars, box.height - 2 * EdgeY - texts);
    // The whole in the middle of the label, where a label taller than it needs has room.
    double y = box.y + std::max(EdgeY, (box.height - texts - barsHigh) / 2);
    DrawLine(cr, number, true, box.x + TextInset, y);
    y += number.cell + Gap;
    Barcode code;
    bool made = MakeBarcode(label[0], 1, code, why);
    if (made) {
        const double module = ModuleFor(code.width, box.width - 2 * EdgeX);
        if (module == 0) {
            why = "the barcode does not fit the label";
            made = false;
        } else {
            made = MakeBarcode(label[0], barsHigh / module, code, why);
            if (made) DrawBars(cr, code, module, box.x + (box.width - code.width * module) / 2, y);
        }
    }
    y += barsHigh + Gap;
    DrawLine(cr, description, false, box.x + TextInset, y);
    DrawLine(cr, rest, false, box.x + TextInset, y + description.cell);
    return made;
}

}  // namespace

LabelBox LabelSlot(const LabelLayout& layout, int slot) {
    const int column = slot % layout.columns;
    const int row = slot / layout.columns % layout.rows;
    return {layout.left + column * layout.pitchX, layout.top + row * layout.pitchY, layout.labelWidth,
            layout.labelHeight};
}

std::string RenderLabels(const std::vector<LabelFields>& labels, const LabelLayout& layout, int skip,
                         const std::string& title, std::vector<std::string>& warnings, std::string& error) {
    std::string pdf;
    cairo_t* cr = OpenPdf(pdf, layout.pageWidth * PointsPerMm, layout.pageHeight * PointsPerMm, title);
    cairo_scale(cr, PointsPerMm, PointsPerMm);
    const int perPage = layout.columns * layout.rows;
    int slot = skip;
    for (const LabelFields& label : labels) {
        if (slot > 0 && slot % perPage == 0) cairo_show_page(cr);
        const LabelBox box = LabelSlot(layout, slot++);
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);   // nothing of one label reaches into the next
        cairo_set_source_rgb(cr, 0, 0, 0);
        std::string why;
        // A label with no part number (a record without one) gets its texts alone.
        const bool drawn =
            FitsCode128(label[0]) ? DrawCode128Label(cr, label, box, why) : DrawQrLabel(cr, label, box, why);
        if (!drawn && !label[0].empty()) warnings.push_back(label[0] + ": no barcode: " + why);
        cairo_restore(cr);
    }
    cairo_show_page(cr);
    return ClosePdf(cr, pdf, error) ? pdf : std::string{};
}
