// The list frame, the list rows in their three column arrangements and the horizontal
// pan over them.

#include "list/list_view.h"

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/host/program_end.h"
#include "screen/key_bar.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::string_view Heading1 =
    "Description      Loc    $ Cost $ Price  Qty  Min Supplier #1  Supplier #2  Comment .........    Last Modified";
constexpr std::string_view Heading2 =
    "Description      Loc    $ Cost $ Price  Qty  Min Supplier #2  Supplier #1  Comment .........    Last Modified";
constexpr std::string_view Heading3 =
    "Description      Comment .........    Loc    $ Cost $ Price  Qty  Min  Supplier #1  Supplier #2  Last Modified";

// A text field's significant characters as they lie in the record.
template <int N>
std::string_view Chars(const ShortText<N>& text) {
    return {text.chars.data(), static_cast<std::size_t>(text.Length())};
}

// Adds the text fields of a row, each followed by a blank.
char* PutFields(char* at, std::initializer_list<std::string_view> fields) {
    for (const std::string_view field : fields) {
        at = std::copy(field.begin(), field.end(), at);
        *at++ = ' ';
    }
    return at;
}

// Location .. Min: the Location, the money in 7 and the quantities in 4 columns, each
// right-aligned and cut to its columns, each followed by a blank.
char* PutMiddle(char* at, const PartRecord& record) {
    at = PutFields(at, {Chars(record.Location)});
    at = PutFixedCut(at, record.Cost.Value(), 7, 2);
    *at++ = ' ';
    at = PutFixedCut(at, record.Price.Value(), 7, 2);
    *at++ = ' ';
    at = PutIntCut(at, record.Qty, 4);
    *at++ = ' ';
    at = PutIntCut(at, record.MinQty, 4);
    *at++ = ' ';
    return at;
}

// The characters panColumn to panColumn + 57 of text (fewer when it ends earlier).
std::string_view Slice(std::string_view text, int panColumn) {
    const auto from = static_cast<std::size_t>(std::max(panColumn, 1) - 1);
    if (from >= text.size()) return {};
    return text.substr(from, ListSliceWidth);
}

// Writes text as cells at (column, row) of the current output window in the current
// attribute, blank-padded to width and cut at the window's right edge. Characters are
// put into cells as they stand, so a control byte in a record's text is shown as its
// glyph and can neither ring the bell nor move the cursor.
void PutCells(std::string_view text, int column, int row, int width) {
    const int x0 = Console.winX1 + column - 1;   // column >= 1
    const int x1 = std::min(x0 + width, Console.winX2 + 1);   // past the last
    const int y = Console.winY1 + row - 1;
    if (y <= ScreenRows && x0 < x1) {
        std::uint16_t* cell = &ScreenBuffer[(y - 1) * ScreenCols + (x0 - 1)];
        const auto attr = static_cast<std::uint16_t>(Console.attr << 8);
        const auto cells = static_cast<std::size_t>(x1 - x0);
        const std::size_t chars = std::min(cells, text.size());
        for (std::size_t i = 0; i < chars; ++i)
            cell[i] = static_cast<std::uint16_t>(attr | static_cast<std::uint8_t>(text[i]));
        std::fill(cell + chars, cell + cells, static_cast<std::uint16_t>(attr | ' '));
    }
    ConGotoXY(column + width, row);
}

void DrawHeading(int panColumn, ColumnArrangement columnArrangement) {
    ConSetAttr(TextAttr(Blue, LightGrey));
    ConGotoXY(21, 2);
    ConClrEol();
    ConWrite(Slice(ListHeading(columnArrangement), panColumn));
}

}  // namespace

std::string_view ListHeading(ColumnArrangement columnArrangement) {
    switch (columnArrangement) {
        case ColumnArrangement::Standard: return Heading1;
        case ColumnArrangement::Supplier2First: return Heading2;
        case ColumnArrangement::CommentFirst: break;
    }
    return Heading3;
}

ListRow ListRowText(const PartRecord& record, ColumnArrangement columnArrangement) {
    ListRow row;
    char* at = PutFields(row.chars, {Chars(record.Description)});
    if (columnArrangement == ColumnArrangement::Standard) {
        at = PutMiddle(at, record);
        at = PutFields(at, {Chars(record.Supplier1), Chars(record.Supplier2), Chars(record.Comment)});
    } else if (columnArrangement == ColumnArrangement::Supplier2First) {
        at = PutMiddle(at, record);
        at = PutFields(at, {Chars(record.Supplier2), Chars(record.Supplier1), Chars(record.Comment)});
    } else {
        at = PutFields(at, {Chars(record.Comment)});
        at = PutMiddle(at, record);
        at = PutFields(at, {Chars(record.Supplier1), Chars(record.Supplier2)});
    }
    const std::string_view modified = Chars(record.LastModified);
    at = std::copy(modified.begin(), modified.end(), at);
    at = std::fill_n(at, 3, ' ');
    row.size = static_cast<std::uint8_t>(at - row.chars);
    return row;
}

void DrawListFrame() {
    ConWindow(1, 2, 80, 25);
    ConSetAttr(TextAttr(White, LightGrey));
    ConClrScr();
    ConWindow(1, 1, 80, 25);
    DrawFrame(1, 3, 80, 24);
    DrawDivider(19, 3, 24);
    WriteCell(67, 24, TextAttr(White, LightGrey) << 8 | 0xD1);
    WriteCell(67, 25, TextAttr(White, LightGrey) << 8 | 0xB3);
    // Columns 1-79 only, so that no write at the right edge can scroll the screen.
    ConWindow(1, 1, 79, 25);
    ConSetAttr(TextAttr(Blue, LightGrey));
    WriteAt("Part Number", 5, 2);
}

void DrawSubListBar() {
    DrawKeyBar({{10, "Enter", 16, "Return"}, {33, "F4", 36, "Print"}, HelpEntry, ReturnEntry}, true);
}

void DrawListRow(const PartRecord& record, int rowIndex, int screenRow, int panColumn,
                 ColumnArrangement columnArrangement) {
    if (rowIndex == 1) DrawHeading(panColumn, columnArrangement);
    ConTextColor(Black);
    // The whole slice is written, blank-padded: a record from other software whose texts
    // are shorter than their fields would otherwise leave the end of the previous row
    // standing beyond its own text.
    PutCells(Slice(ListRowText(record, columnArrangement).Text(), panColumn), 21, screenRow, ListSliceWidth);
}

void DrawListRows(ListState& list, const IndexEntry* table, ColumnArrangement columnArrangement,
                  bool fatalReadErrors) {
    for (int k = 1; k <= list.visible; ++k) {
        const int position = list.top + k - 1;
        if (position < 1 || position > list.count) break;
        ReadRecord(table[position - 1].RecordNo);
        const DosError error = DosIoResult();
        if (error != DosError::None && fatalReadErrors) RunTimeError(error);
        const int screenRow = k + 3;
        ConTextColor(Black);
        if (Chars(CurrentPart.PartNumber) == std::string_view("                ")) {
            // A blank part number stands for no part: its row is shown empty rather than
            // left holding the part drawn there before, and the heading still follows
            // the pan.
            PutCells("", 3, screenRow, 16);
            PutCells("", 21, screenRow, ListSliceWidth);
            if (k == 1) DrawHeading(list.panColumn, columnArrangement);
            ConTextColor(Black);
            continue;
        }
        PutCells(Chars(CurrentPart.PartNumber), 3, screenRow, 16);
        DrawListRow(CurrentPart, k, screenRow, list.panColumn, columnArrangement);
    }
    list.drawnTop = list.top;
}

void PanLeft(ListState& list) {
    if (list.panColumn > 1) {
        list.panColumn = static_cast<std::uint8_t>(list.panColumn - PanStep);
        list.drawnTop = 0;
    }
    list.canPanLeft = list.panColumn > 1;
}

void PanRight(ListState& list) {
    if (list.panColumn < LastPanColumn) {
        list.panColumn = static_cast<std::uint8_t>(list.panColumn + PanStep);
        list.canPanLeft = true;
        list.drawnTop = 0;
    }
}

void PanToStart(ListState& list) {
    list.panColumn = 1;
    list.canPanLeft = false;
    list.drawnTop = 0;
}

void PanToEnd(ListState& list) {
    list.panColumn = LastPanColumn;
    list.canPanLeft = true;
    list.drawnTop = 0;
}
