#pragma once
// Shelf labels as the program hands them to the print helper (its "labels" subcommand,
// platform/print/print_contract.h): the layouts of the label sheets and rolls, and the
// one line of text each label is sent as. The helper reads the labels on its standard
// input as UTF-8, one label a line, its fields separated by tabs: part number,
// description, storage location, supplier #1. Without --layout the helper takes the
// layout of the system's paper size.
//
// Header only: the program and the helper both include it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct LabelLayout {
    const char* name;
    const char* paper;       // the paper size whose sheet it is ("" for a roll)
    const char* media;       // the spooler's name of the page's size
    double pageWidth;        // millimetres
    double pageHeight;
    int columns;
    int rows;
    double labelWidth;
    double labelHeight;
    double left;             // the first label's top left corner on the page
    double top;
    double pitchX;           // from one label's left edge to the next one's
    double pitchY;
};

// A4 sheets of 3 x 8 labels, Letter sheets of 3 x 10 (2 5/8 x 1 inch), and a roll of
// single 62 x 29 mm labels for label printers, one label a page.
inline constexpr std::array<LabelLayout, 3> LabelLayouts{{
    {"a4", "a4", "A4", 210, 297, 3, 8, 70, 37, 0, 0.5, 70, 37},
    {"letter", "letter", "Letter", 215.9, 279.4, 3, 10, 66.675, 25.4, 4.7625, 12.7, 69.85, 25.4},
    {"roll", "", "Custom.62x29mm", 62, 29, 1, 1, 62, 29, 0, 0, 62, 29},
}};

// The layout of that name (case as given), or nullptr.
inline const LabelLayout* FindLabelLayout(std::string_view name) {
    for (const LabelLayout& layout : LabelLayouts)
        if (name == layout.name) return &layout;
    return nullptr;
}

// The layouts' names, for a message: "a4, letter, roll".
inline std::string LabelLayoutNames() {
    std::string names;
    for (const LabelLayout& layout : LabelLayouts) names += std::string(names.empty() ? "" : ", ") + layout.name;
    return names;
}

// The sheet that follows a paper size setting: Letter's for letter, else A4's.
inline const LabelLayout& LabelLayoutForPaper(std::string_view paper) {
    std::string lower(paper);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower == "letter" ? LabelLayouts[1] : LabelLayouts[0];
}

inline constexpr int LabelFieldCount = 4;
using LabelFields = std::array<std::string, LabelFieldCount>;   // part, description, location, supplier

// The label's line (without its line end). The fields hold no tab or line end: the
// program's texts come from code page 437 glyphs, which have none.
inline std::string LabelLine(const LabelFields& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += fields[i];
    }
    return line;
}

// A line read back; missing fields are empty, fields past the fourth are ignored.
inline LabelFields ReadLabelLine(std::string_view line) {
    LabelFields fields;
    std::size_t field = 0;
    for (const char c : line) {
        if (c == '\t') {
            if (++field == fields.size()) break;
        } else if (c != '\r') {
            fields[field] += c;
        }
    }
    return fields;
}
