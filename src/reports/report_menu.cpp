/*
 * Draws the report menu and runs the chosen entry, which either passes the whole part index to a
 * print function or leads to a Sub-List, in two cases after asking for a search text. Each box
 * runs its own key loop on top of the box that opened it, and when it returns the outer loop goes
 * on with its selection unchanged. Typed text passes through SearchTextOf before ShowSubList gets
 * it, and a non-zero result closes the text box. ShowReportMenu hides the cursor for all of this,
 * so the text boxes show it for typing and hide it again before they return.
 */
#include "reports/report_menu.h"

#include "database/part_index.h"
#include "help/help_pages.h"
#include "platform/console/console.h"
#include "reports/print_run.h"
#include "reports/sub_list.h"
#include "screen/field_editor.h"
#include "screen/key_bar.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <cstdint>
#include <string>

namespace {

// Numbered from 1, since the menu loop reads MenuRows at selection - 1. A new entry needs its
// number here, its row in MenuRows, a larger MenuEntries and a case in RunMenuEntry.
enum MenuEntry : int {
    EntryMasterParts = 1,
    EntryDepleted,
    EntrySelectedField,
    EntryDescription,
    EntryTotals,
};
constexpr int MenuEntries = 5;
// The screen row of each entry.
constexpr int MenuRows[MenuEntries] = {11, 14, 15, 16, 17};

// The fields of the Select Report Field box and what a search in each passes on.
struct ReportField {
    const char* label;   // 11 characters
    const char* prompt;
    int length;          // the field's width, the longest search text
    MatchKind matchKind;
    ColumnArrangement columnArrangement;
};
constexpr int ReportFields = 4;
constexpr ReportField Fields[ReportFields] = {
    {"Location   ", "Enter Location Text", 5, MatchKind::Location, ColumnArrangement::Standard},
    {"Supplier #1", "Enter Supplier Text", 12, MatchKind::Supplier1, ColumnArrangement::Standard},
    {"Supplier #2", "Enter Supplier Text", 12, MatchKind::Supplier2, ColumnArrangement::Supplier2First},
    {"Comment    ", "Enter Comment Text", 20, MatchKind::Comment, ColumnArrangement::CommentFirst},
};

constexpr std::uint8_t BarText = TextAttr(Yellow, Brown);
constexpr std::uint8_t MenuTitle = TextAttr(Blue, LightGrey);
constexpr std::uint8_t MenuText = TextAttr(Black, LightGrey);
constexpr std::uint8_t PromptText = TextAttr(White, Blue);
constexpr std::uint8_t EntryText = TextAttr(Black, LightGrey);

// Both wrap round and expect a selection of 1 to count: with five entries, Up from 1 gives 5 and
// Down from 5 gives 1.
int Previous(int selection, int count) { return selection == 1 ? count : selection - 1; }
int Next(int selection, int count) { return selection == count ? 1 : selection + 1; }

// The box of the menu's "Description" entry.
void DescriptionTextBox() {
    OpenWindow(26, 8, 55, 15, Blue);
    DrawFrame(26, 8, 55, 15);
    DrawShadow(26, 8, 55, 15);
    SetCursorShape(CursorNormal);
    for (;;) {
        ConSetAttr(PromptText);
        WriteAt(Justify("Enter Search Text", 28, JustifyMode::Centre), 2, 2);
        ConSetAttr(EntryText);
        // The field starts blank on every pass, so after the help or a search without a match the
        // text has to be typed again.
        std::string text;
        BlankFill(text, 16);
        ConGotoXY(8, 5);
        const KeyCode k = EditField(text, 16, false);
        if (k == KeyEnter) {
            const std::string search = SearchTextOf(text);
            // An empty text closes the box without a search, as the left side is tested first. A
            // result of 0 means nothing matched, and the box stays open for another try.
            if (search.empty() || ShowSubList(search, MatchKind::Description, ColumnArrangement::Standard) != 0)
                break;
        } else if (k == KeyF10) {
            break;
        } else if (k == KeyF9) {
            ShowTextEntryHelp();
        }
    }
    SetCursorShape(CursorHidden);
    CloseWindow();
}

// The text box of one field of Select Report Field.
void FieldTextBox(const ReportField& field) {
    OpenWindow(25, 8, 54, 15, Blue);
    DrawFrame(25, 8, 54, 15);
    DrawShadow(25, 8, 54, 15);
    for (;;) {
        // Set again on every pass, because the cursor is hidden below after a search and the box
        // may go round once more.
        SetCursorShape(CursorNormal);
        ConSetAttr(PromptText);
        WriteAt(Justify(field.prompt, 28, JustifyMode::Centre), 2, 2);
        ConSetAttr(EntryText);
        std::string text;
        BlankFill(text, field.length);
        // Centres the field together with one more cell, as the cursor can stand just past the
        // last character: a length of 5 gives column 13, 12 gives 10 and 20 gives 6.
        ConGotoXY((33 - (field.length + 1)) / 2, 5);
        const KeyCode k = EditField(text, field.length, false);
        if (k == KeyEnter) {
            const std::string search = SearchTextOf(text);
            if (search.empty()) break;
            const std::int16_t position = ShowSubList(search, field.matchKind, field.columnArrangement);
            SetCursorShape(CursorHidden);
            if (position != 0) break;
        } else if (k == KeyF10) {
            break;
        } else if (k == KeyF9) {
            ShowTextEntryHelp();
        } else {
            // EditField also ends on the arrow, page and remaining function keys, which have no
            // use here.
            Beep();
        }
    }
    CloseWindow();
    SetCursorShape(CursorHidden);
}

void DrawReportMenu() {
    OpenWindow(17, 5, 64, 23, Magenta);
    ConWindow(21, 7, 60, 21);
    ConTextBackground(LightGrey);
    ConClrScr();
    DrawFrame(21, 7, 60, 21);
    DrawShadow(21, 7, 60, 21);
    ClearCommandBars();

    DrawKeyBar({HelpEntry, ReturnEntry}, false);
    // DrawKeyBar puts back the panel's window when it is done, so the whole screen must be
    // selected before the bottom row can be written.
    ConWindow(1, 1, ScreenCols, ScreenRows);
    ConSetAttr(BarText);
    const std::string hint = "\x19\x18  Select  \x11\xD9";
    WriteAt(Justify(hint, ScreenCols, JustifyMode::Centre), 1, ScreenRows);

    // Rows below count from screen row 8. The entry texts must stay in step with MenuRows: window
    // row 4 is screen row 11, and window rows 7 to 10 are screen rows 14 to 17.
    ConWindow(22, 8, 59, 20);
    ConSetAttr(MenuTitle);
    WriteAt(Justify("Create Reports", 38, JustifyMode::Centre), 1, 1);
    WriteAt(Justify("Print", 38, JustifyMode::Centre), 1, 3);
    WriteAt(Justify("Display/Print", 38, JustifyMode::Centre), 1, 6);
    ConSetAttr(MenuText);
    WriteAt("Master Parts File", 12, 4);
    WriteAt("Depleted Stock", 12, 7);
    WriteAt("Selected Field", 12, 8);
    WriteAt("Description", 12, 9);
    WriteAt("Totals Summary", 12, 10);
}

void RunMenuEntry(int entry) {
    switch (entry) {
        case EntryMasterParts: PrintList(PartIndex, PartCount, true, "MASTER.LST"); break;
        // The text stays empty because the Depleted test compares quantities and does not look at
        // it.
        case EntryDepleted: ShowSubList("", MatchKind::Depleted, ColumnArrangement::Standard); break;
        case EntrySelectedField: SelectReportField(); break;
        case EntryDescription: DescriptionTextBox(); break;
        case EntryTotals: PrintTotalsSummary(PartIndex, PartCount, "TOTALS.LST"); break;
        default: break;
    }
}

}  // namespace

// What is searched for: the typed text in capitals without blanks at either end.
std::string SearchTextOf(std::string text) {
    // A field left blank comes out as an empty string, which both text boxes take as leaving
    // without a search.
    UpperCase(text);
    LeftAlign(text);
    TrimRight(text);
    return text;
}


void ShowReportMenu() {
    const std::uint16_t previousShape = SwapCursorShape(CursorHidden);
    DrawReportMenu();
    int selection = EntryMasterParts;
    for (;;) {
        const int row = MenuRows[selection - 1];
        HighlightBar(22, row, 59, Green, Yellow);
        const KeyCode k = WaitCommandKey();
        // The bar is taken off before the key is acted on, so a changed selection leaves no old
        // bar behind; the next pass draws it again.
        UnhighlightBar(22, row, 59);
        if (k == KeyF10) break;
        switch (k) {
            case KeyUp: selection = Previous(selection, MenuEntries); break;
            case KeyDown: selection = Next(selection, MenuEntries); break;
            case KeyEnter: RunMenuEntry(selection); break;
            case KeyF9: ShowReportsHelp(); break;
            // WaitCommandKey has already beeped at ordinary characters and kept them back, so only
            // command keys without a meaning here arrive, and they are ignored.
            default: break;
        }
    }
    CloseWindow();
    SetCursorShape(previousShape);
}

void SelectReportField() {
    OpenWindow(24, 10, 57, 18, Magenta);
    DrawFrame(24, 10, 57, 18);
    DrawShadow(24, 10, 57, 18);
    ConWindow(25, 10, 57, 18);
    ConSetAttr(TextAttr(White, Magenta));
    WriteAt(Justify("Select Report Field", 33, JustifyMode::Centre), 1, 2);
    ConSetAttr(TextAttr(Black, Magenta));
    for (int i = 0; i < ReportFields; ++i) WriteAt(Justify(Fields[i].label, 33, JustifyMode::Centre), 1, 4 + i);
    int selection = 1;
    for (;;) {
        // The labels start at window row 4 of a window whose first row is screen row 10, which is
        // screen row 13; selection 1 gives 12 + 1 = 13.
        const int row = 12 + selection;
        HighlightBar(25, row, 56, Green, Yellow);
        const KeyCode k = WaitCommandKey();
        UnhighlightBar(25, row, 56);
        if (k == KeyF10) break;
        switch (k) {
            case KeyUp: selection = Previous(selection, ReportFields); break;
            case KeyDown: selection = Next(selection, ReportFields); break;
            // FieldTextBox returns with the cursor hidden, as this loop needs it, whether or not a
            // search was made.
            case KeyEnter: FieldTextBox(Fields[selection - 1]); break;
            case KeyF9: ShowFieldsHelp(); break;
            default: break;
        }
    }
    CloseWindow();
}
