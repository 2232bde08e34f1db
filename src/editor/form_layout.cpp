#include "editor/form_layout.h"

#include "platform/console.h"
#include "screen/field_editor.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <cstdio>

namespace {

constexpr const char* FormLabels[10] = {
    "Part Number  :", "Description  :", "Supplier #1  :", "Supplier #2  :", "Comment      :",
    "Storage Loc. :", "Minimum Qty. :", "Quantity     :", "Cost         :", "Price        :",
};

// The legend on row 25: the arrows down and up, then a triangle and a corner that
// together picture the Enter key.
const std::string Legend = std::string(" Select Field ") + '\x19' + '\x18' + "     Accept Data " +
                           '\x11' + '\xD9';

bool ConsoleActsOn(char c) { return c == 7 || c == 8 || c == 10 || c == 13; }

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
    const std::uint8_t attr = Console.attr;
    const int x1 = Console.winX1, y1 = Console.winY1, x2 = Console.winX2, y2 = Console.winY2;
    const int curX = ConWhereX(), curY = ConWhereY();
    ConWindow(1, 1, 80, 25);

    ConSetAttr(LabelAttr);
    for (int i = 0; i < 10; ++i) WriteAt(FormLabels[i], LabelColumn, FirstValueRow + i);

    ConSetAttr(BarLabelAttr);
    WriteAt("Clear/Cancel", 5, 1);
    WriteAt("Save", 24, 1);
    WriteAt("Delete", 47, 1);
    WriteAt("Help", 64, 1);
    WriteAt("Return", 74, 1);
    WriteAt(Legend, 20, 25);

    ConSetAttr(BarKeyAttr);
    WriteAt("F1", 2, 1);
    WriteAt("F3", 21, 1);
    WriteAt("F5", 44, 1);
    WriteAt("F9", 61, 1);
    WriteAt("F10", 70, 1);

    ConWindow(x1, y1, x2, y2);
    ConSetAttr(attr);
    ConGotoXY(curX, curY);
}

void WriteRecordText(std::string_view text, int column, int row) {
    ConGotoXY(column, row);
    for (const char c : text) {
        if (!ConsoleActsOn(c)) {
            ConWriteChar(static_cast<std::uint8_t>(c));
            continue;
        }
        const int x = ConWhereX();
        const int y = ConWhereY();
        WriteCell(Console.winX1 + x - 1, Console.winY1 + y - 1,
                  static_cast<std::uint16_t>(Console.attr << 8 | static_cast<std::uint8_t>(c)));
        ConGotoXY(x + 1, y);
    }
}

std::string MoneyText(const Real48& value) {
    const double v = value.Value();
    std::string text = FormatFixed(v, 7, 2);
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
    WriteAt("       ", 21, 1);
    ConSetAttr(attr);
}

void ShowSaveEntry() {
    const std::uint8_t attr = Console.attr;
    ConSetAttr(BarKeyAttr);
    WriteAt("F3", 21, 1);
    ConSetAttr(BarLabelAttr);
    WriteAt("SAVE", 24, 1);
    ConSetAttr(attr);
}
