#pragma once
// The Edit / Add form as drawn: the window, frame, labels, key bar and legend, and the
// column of values beside the labels.

#include "database/part_record.h"
#include "screen/windows.h"

#include <string>
#include <string_view>

// Where the form's fields stand: labels at column 20, values at column 35.
constexpr int LabelColumn = 20;
constexpr int ValueColumn = 35;
constexpr int ValueWidth = 21;   // columns 35 to 55
constexpr int FirstValueRow = 7;
constexpr int LastValueRow = 16;

// The attributes of the form.
constexpr std::uint8_t LabelAttr = TextAttr(Yellow, Blue);
constexpr std::uint8_t ValueAttr = TextAttr(White, Blue);
constexpr std::uint8_t EditAttr = TextAttr(Black, Cyan);  // the field being edited
constexpr std::uint8_t BarLabelAttr = TextAttr(Yellow, Brown);

// The whole-screen window, its frame, the command bars, labels, key bar and legend;
// output then limited to columns 1-79 and rows 1-24, the cursor visible.
void DrawForm();
// Labels, key bar and legend (keeps the caller's output window and attribute).
void DrawFormLabels();
// The ten values of CurrentPart in the value column.
void ShowFormValues();
// The value column blanked.
void BlankValueArea();

// The F3 entry of the key bar: blanked while a new part number is awaited, shown again
// ("SAVE" in capitals) once one has been accepted.
void HideSaveEntry();
void ShowSaveEntry();

// Writes a record's text at (column, row) of the output window in the current attribute,
// one cell per byte: bytes that the console would act on (bell, backspace, line feed,
// carriage return) are shown as their glyphs, so a record from other software cannot move
// the cursor or ring the bell.
void WriteRecordText(std::string_view text, int column, int row);

// Cost and Price as the form shows them: two decimals right-aligned in 7 characters.
// A value too wide for the value column (only other software stores one) is shown in
// exponent form so that it stays on its line.
std::string MoneyText(const Real48& value);
