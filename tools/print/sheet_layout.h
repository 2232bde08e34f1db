#pragma once
// A print file read as the printer reads it, laid out on sheets of paper.
//
// SI selects condensed print, DC2 normal print, FF feeds to the next sheet, CR goes back
// to the left margin, LF goes to a new line at the left margin; every other byte is a
// code page 437 character. Normal print is 10 characters per inch, condensed print the
// printer's 17.14; lines are 6 to the inch. A line that runs past the right margin goes
// on at the left of the next line, and a full sheet goes on to the next one, as paper
// would. Only sheets that hold text are kept, so a form feed that ends the file makes no
// blank sheet.

#include <string>
#include <string_view>
#include <vector>

// Points (1/72 inch).
struct PaperSize {
    double width = 0;
    double height = 0;
};

constexpr double NormalPitch = 72.0 / 10.0;
constexpr double CondensedPitch = 72.0 * 7.0 / 120.0;   // 17.14 characters per inch
constexpr double LinePitch = 72.0 / 6.0;
constexpr double TopMargin = 36.0;
constexpr double BottomMargin = 36.0;
// The widest line of the print files: 129 condensed columns fit between the margins.
constexpr int WidestCondensedLine = 129;

// Characters printed side by side at one pitch on one line.
struct TextRun {
    double x = 0;              // the left edge of the first character
    int line = 0;              // 0 for the first line of the sheet
    bool condensed = false;
    std::u32string text;       // blanks inside the run included, none at its ends
};

struct Sheet {
    std::vector<TextRun> runs;
};

double LeftMargin(const PaperSize& paper);
int LinesPerSheet(const PaperSize& paper);
// The top of a line, from the top of the sheet.
double LineTop(int line);

std::vector<Sheet> LayOutPrintFile(std::string_view bytes, const PaperSize& paper);
