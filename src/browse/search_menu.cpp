// The search menu of F2 on the EDIT screen: an exact part number, or text within the
// Description or the Comment field listed as a Sub-List.

#include "browse/search_menu.h"

#include "database/part_index.h"
#include "database/part_record.h"
#include "help/help_pages.h"
#include "platform/console/console.h"
#include "reports/sub_list.h"
#include "screen/error_boxes.h"
#include "screen/field_editor.h"
#include "screen/key_bar.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <string>

namespace {

// What tells the two text searches apart.
struct TextSearch {
    int y1, y2;              // the box's rows (columns 26-54)
    int width;               // the field's width
    int fieldColumn, fieldRow;
    MatchKind matchKind;
    ColumnArrangement columnArrangement;
    const char* helpFieldName;
};

constexpr TextSearch DescriptionSearch{4, 11, 16, 7, 5, MatchKind::Description, ColumnArrangement::Standard,
                                       "DESCRIPTION FIELD"};
constexpr TextSearch CommentSearch{6, 13, 20, 5, 5, MatchKind::Comment, ColumnArrangement::CommentFirst,
                                   "COMMENT TEXT FIELD"};

void OpenBox(int x1, int y1, int x2, int y2, int background) {
    OpenWindow(x1, y1, x2, y2, background);
    DrawFrame(x1, y1, x2, y2);
    DrawShadow(x1, y1, x2, y2);
}

// The page placed around a found part.
void JumpTo(ListState& list, int position) {
    list.count = PartCount;
    list.current = static_cast<std::int16_t>(position);
    list.drawnTop = 0;
    list.top = CentreView(list, list.current);
}

// True when the part was found (the menu is done); false when the user left with F10.
bool FindPartNumberBox(ListState& list) {
    OpenBox(22, 12, 59, 19, Blue);
    bool found = false;
    for (;;) {
        SetCursorShape(CursorNormal);
        ConSetAttr(TextAttr(White, Blue));
        WriteAt(Justify("Find Part Number", 35, JustifyMode::Centre), 2, 2);
        WriteAt(" Part Number : ", 3, 5);
        ConSetAttr(TextAttr(Black, LightGrey));
        // The field shows what CurrentPart's part number holds: blank the first time,
        // the number typed last after a failed try.
        std::string number = CurrentPart.PartNumber.Str();
        number.resize(16, ' ');
        const KeyCode key = EditField(number, 16, false);
        CurrentPart.PartNumber.Assign(number);
        if (key == KeyEnter) {
            UpperCase(number);
            CurrentPart.PartNumber.Assign(number);
            std::int16_t position = 0;
            if (FindPart(number, position)) {
                JumpTo(list, position + 1);
                found = true;
                break;
            }
            ShowError("Part Number Not Found", 6);
        } else if (key == KeyF10) {
            break;
        } else if (key == KeyF9) {
            ShowFindPartHelp();
        }
    }
    SetCursorShape(CursorHidden);
    CloseWindow();
    return found;
}

// True when a part was chosen from the Sub-List (the menu is done); false when the box
// was left with F10 or with an empty text.
bool SearchTextBox(ListState& list, const TextSearch& search) {
    OpenBox(26, search.y1, 54, search.y2, Blue);
    bool chosen = false;
    for (;;) {
        SetCursorShape(CursorNormal);
        ConSetAttr(TextAttr(White, Blue));
        WriteAt(Justify("Enter Search Text", 28, JustifyMode::Centre), 2, 2);
        ConGotoXY(search.fieldColumn, search.fieldRow);
        ConSetAttr(TextAttr(Black, LightGrey));
        std::string text;
        BlankFill(text, search.width);
        const KeyCode key = EditField(text, search.width, false);
        if (key == KeyEnter) {
            UpperCase(text);
            LeftAlign(text);
            TrimRight(text);
            if (text.empty()) break;
            const std::int16_t position =
                ShowSubList(text, search.matchKind, search.columnArrangement);
            if (position > 0) {
                JumpTo(list, position);
                chosen = true;
                break;
            }
        } else if (key == KeyF10) {
            break;
        } else if (key == KeyF9) {
            ShowFindTextHelp(search.helpFieldName);
        }
    }
    SetCursorShape(CursorHidden);
    CloseWindow();
    return chosen;
}

}  // namespace

void SearchMenu(ListState& list) {
    OpenBox(21, 8, 60, 16, Magenta);
    ClearCommandBars();
    DrawKeyBar({HelpEntry, ReturnEntry}, false);
    ConWindow(21, 8, 60, 16);
    ClearForm();
    ConSetAttr(TextAttr(Yellow, Magenta));
    WriteAt(Justify("[ F2 ] Search by Part Number ", 38, JustifyMode::Centre), 2, 3);
    WriteAt(Justify("[ F3 ] Search by Description ", 38, JustifyMode::Centre), 2, 5);
    WriteAt(Justify("[ F4 ] Search by Comment Text", 38, JustifyMode::Centre), 2, 7);
    bool done = false;
    while (!done) {
        switch (WaitCommandKey()) {
            case KeyF2:
                done = FindPartNumberBox(list);
                break;
            case KeyF3:
                done = SearchTextBox(list, DescriptionSearch);
                break;
            case KeyF4:
                done = SearchTextBox(list, CommentSearch);
                break;
            case KeyF9:
                ShowSearchHelp();
                break;
            case KeyF10:
                done = true;
                break;
            default:
                break;
        }
    }
    SetCursorShape(CursorHidden);
    CloseWindow();
}
