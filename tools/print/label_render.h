#pragma once
// Shelf labels drawn into a PDF with cairo: each label holds the part number in large
// type and as a barcode, the description, the storage location and supplier #1, all
// inside its rectangle on the sheet.

#include "platform/print/label_sheets.h"

#include <string>
#include <vector>

// The blank kept inside a label's left and right edges (sheets are cut there, printers
// drift a little), in millimetres; a barcode's quiet zones lie within the rest.
constexpr double LabelEdgeX = 2.0;

// Where a label's parts lie, in millimetres from the page's top left.
struct LabelBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// The rectangle of label `slot` (0-based, across and then down) of a page.
LabelBox LabelSlot(const LabelLayout& layout, int slot);

// The PDF of the labels after `skip` empty places, or an empty text with `error` saying
// why. `warnings` gets a line for each label whose barcode could not be made.
std::string RenderLabels(const std::vector<LabelFields>& labels, const LabelLayout& layout, int skip,
                         const std::string& title, std::vector<std::string>& warnings, std::string& error);
