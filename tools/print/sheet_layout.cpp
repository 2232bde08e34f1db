/*
 * Moves an imaginary printhead over the paper and collects what it prints as positioned runs of
 * text. LayOutPrintFile sets the margins and line count, then passes on each byte as a pitch
 * change, a movement or a character. Ending a line ends its run and ending a sheet ends both, so
 * text goes from run to sheet to the returned list.
 */
#include "sheet_layout.h"

#include "platform/console/cp437.h"
#include "platform/print/print_contract.h"

#include <cstdint>

namespace {

bool Blank(char32_t c) { return c == U' ' || c == U'\u00A0'; }

struct Printhead {
    PaperSize paper;
    double left = 0;
    double right = 0;
    int lines = 0;
    std::vector<Sheet> sheets;
    Sheet sheet;
    bool sheetHasText = false;
    int line = 0;
    double x = 0;
    bool condensed = false;
    TextRun run;        // the run being printed, not yet on the sheet
    bool inRun = false;
    double runEnd = 0;  // where the run's next character would stand

    // Trailing blanks are cut only here, since Print cannot know whether more text will follow
    // them.
    void EndRun() {
        if (!inRun) return;
        while (!run.text.empty() && Blank(run.text.back())) run.text.pop_back();
        if (!run.text.empty()) sheet.runs.push_back(run);
        inRun = false;
    }
    // The pitch is left alone, so condensed print carries over to the next sheet.
    void EndSheet() {
        EndRun();
        if (sheetHasText) sheets.push_back(sheet);
        sheet = Sheet{};
        sheetHasText = false;
        line = 0;
        x = left;
    }
    void NewLine() {
        EndRun();
        x = left;
        if (++line >= lines) EndSheet();
    }
    void Print(char32_t c) {
        const double pitch = condensed ? CondensedPitch : NormalPitch;
        // The 0.01 absorbs rounding from repeated additions to x, so condensed column 129, ending
        // 541.8 points from the left margin, still fits.
        if (x + pitch > right + 0.01) NewLine();   // past the right margin: the line goes on below
        if (!Blank(c)) {
            if (!inRun || run.condensed != condensed || runEnd < x - 0.01 || runEnd > x + 0.01) {
                EndRun();
                run = TextRun{x, line, condensed, {}};
                inRun = true;
            }
            sheetHasText = true;
        }
        if (inRun) {
            run.text += c;
            runEnd = x + pitch;
        }
        x += pitch;
    }
};

}  // namespace

double LeftMargin(const PaperSize& paper) { return (paper.width - WidestCondensedLine * CondensedPitch) / 2; }

int LinesPerSheet(const PaperSize& paper) {
    // A height of 792 gives (792 - 72) / 12 = 60 lines; a part line is dropped.
    const int lines = static_cast<int>((paper.height - TopMargin - BottomMargin) / LinePitch);
    return lines > 0 ? lines : 1;
}

double LineTop(int line) { return TopMargin + line * LinePitch; }

std::vector<Sheet> LayOutPrintFile(std::string_view bytes, const PaperSize& paper) {
    Printhead head;
    head.paper = paper;
    head.left = LeftMargin(paper);
    head.right = paper.width - head.left;
    head.lines = LinesPerSheet(paper);
    head.x = head.left;
    for (const char b : bytes) {
        switch (b) {
            case CondensedOn: head.condensed = true; break;
            case CondensedOff: head.condensed = false; break;
            case FormFeed: head.EndSheet(); break;
            case '\r':
                // The line number stays, so text after a lone CR becomes a new run over the
                // earlier one.
                head.EndRun();
                head.x = head.left;
                break;
            case '\n': head.NewLine(); break;
            default: head.Print(Cp437ToUnicode(static_cast<std::uint8_t>(b))); break;
        }
    }
    // Keeps a last sheet that no form feed ended.
    head.EndSheet();
    return head.sheets;
}
