/*
 * Draws the Edit / Add form and the values of CurrentPart beside its labels. DrawForm opens the
 * window and leaves output narrowed to the area inside the frame; the other functions then write
 * into that area or, for the labels, widen it for a moment. Labels and values meet only through
 * the shared row and column constants.
 */
#include "editor/form_layout.h"

#include "platform/console/console.h"
#include "screen/key_bar.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <cstdio>

namespace {

// Entry i stands on row 7 + i, so this order must match the rows in ShowFormValues: Quantity,
// entry 7, is on row 14.
constexpr const char* FormLabels[10] = {
    "Part Number  :", "Description  :", "Supplier #1  :", "Supplier #2  :", "Comment      :",
    "Storage Loc. :", "Minimum Qty. :", "Quantity     :", "Cost         :", "Price        :",
};

// The legend on row 25: the arrows down and up, then a triangle and a corner that
// together picture the Enter key.
const std::string Legend = std::string(" Select Field ") + '\x19' + '\x18' + "     Accept Data " +
                           '\x11' + '\xD9';

}  // namespace

void DrawForm() {
    OpenWindow(1, 1, 80, 25, Blue);
    DrawFrame(1, 2, 80, 24);
    ClearCommandBars();
    DrawFormLabels();
    // Clearing a value line to its end must not touch the frame in column 80.
    ConWindow(1, 1, 79, 24);
    ConTextColor(Yellow);
    SetCursorShape(CursorNormal);
}

void DrawFormLabels() {
    const ConsoleOutput saved = ConSaveOutput();
    // The legend stands on row 25, outside the narrowed window that DrawForm leaves, so the whole
    // screen is opened until the restore below.
    ConWindow(1, 1, 80, 25);

    ConSetAttr(LabelAttr);
    for (int i = 0; i < 10; ++i) WriteAt(FormLabels[i], LabelColumn, FirstValueRow + i);

    ConSetAttr(BarLabelAttr);
    WriteAt(Legend, 20, 25);
    DrawKeyBar({{2, "F1", 5, "Clear/Cancel"},
                {21, "F3", 24, "Save"},
                {44, "F5", 47, "Delete"},
                HelpEntry,
                ReturnEntry},
               false);
    ConRestoreOutput(saved);
}

void WriteRecordText(std::string_view text, int column, int row) {
    ConGotoXY(column, row);
    ConWriteCells(text);
}

std::string MoneyText(const Real48& value) {
    const double v = value.Value();
    std::string text = FormatFixed(v, 7, 2);
    // With two decimals, 21 columns hold 18 digits before the point; 1e18 needs 22 characters and
    // becomes "1e+18", padded to 7.
    if (static_cast<int>(text.size()) > ValueWidth) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%7.4g", v);
        text = buffer;
    }
    return text;
}

void ShowFormValues() {
    ConSetAttr(ValueAttr);
    WriteRecordText(CurrentPart.PartNumber.Str(), ValueColumn, 7);
    WriteRecordText(CurrentPart.Description.Str(), ValueColumn, 8);
    WriteRecordText(CurrentPart.Supplier1.Str(), ValueColumn, 9);
    WriteRecordText(CurrentPart.Supplier2.Str(), ValueColumn, 10);
    WriteRecordText(CurrentPart.Comment.Str(), ValueColumn, 11);
    WriteRecordText(CurrentPart.Location.Str(), ValueColumn, 12);
    WriteAt(FormatInt(CurrentPart.MinQty), ValueColumn, 13);
    WriteAt(FormatInt(CurrentPart.Qty), ValueColumn, 14);
    WriteAt(MoneyText(CurrentPart.Cost), ValueColumn, 15);
    WriteAt(MoneyText(CurrentPart.Price), ValueColumn, 16);
}

void BlankValueArea() {
    ConTextBackground(Blue);
    const std::string blanks(ValueWidth, ' ');
    for (int row = FirstValueRow; row <= LastValueRow; ++row) WriteAt(blanks, ValueColumn, row);
}

void HideSaveEntry() {
    const std::uint8_t attr = Console.attr;
    ConSetAttr(BarLabelAttr);
    // Seven blanks cover columns 21 to 27, from the "F3" at 21 to the end of "Save" at 24.
    WriteAt("       ", 21, 1);
    ConSetAttr(attr);
}

void ShowSaveEntry() { DrawKeyBar({{21, "F3", 24, "SAVE"}}, false); }
