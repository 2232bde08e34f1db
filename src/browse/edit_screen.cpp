// The EDIT screen: the whole stock list under its command bar, and the command loop
// from which every other activity of the program starts.

#include "browse/edit_screen.h"

#include "browse/search_menu.h"
#include "database/cleanup.h"
#include "database/live_changes.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "editor/edit_form.h"
#include "help/help_pages.h"
#include "help/information.h"
#include "list/list_view.h"
#include "platform/console/console.h"
#include "reports/report_menu.h"
#include "screen/key_bar.h"
#include "screen/keys.h"
#include "screen/windows.h"

#include <algorithm>
#include <string>

namespace {

const std::string BlankPartNumber(16, ' ');

// The first page, around the middle entry, lies in what the opening's load sorted.
static_assert(RowsPerPage / 2 + 1 <= FirstScreenReach);

void DrawEditBar() {
    DrawKeyBar({{2, "F1", 5, "Add"},
                {10, "F2", 13, "Search"},
                {21, "F3", 24, "CleanUp"},
                {33, "F4", 36, "Report"},
                {53, "F6", 56, "Info"},
                {62, "F9", 65, "Help"},
                {71, "F10", 75, "Exit"}},
               true);
}

// The page never holds more than RowsPerPage rows: 45 parts give visible 20, 7 parts give 7.
void CountParts(ListState& list) {
    list.count = PartCount;
    list.visible = static_cast<std::uint8_t>(std::min<int>(PartCount, RowsPerPage));
}

// After the form: the page placed around the position of the last save.
void Reposition(ListState& list) {
    CountParts(list);
    // The upper bound is raised to 1 because std::clamp needs a low bound not above the high one;
    // with no parts the highlight rests on 1.
    list.current = static_cast<std::int16_t>(std::clamp<int>(list.current, 1, std::max<int>(PartCount, 1)));
    list.top = CentreView(list, list.current);
    // Tops count from 1, so 0 matches none and the loop draws the rows again even if the page has
    // not moved.
    list.drawnTop = 0;
}

// After CleanUp the list may be shorter: the highlight is kept on a part of the list and
// the page is placed around it when the old page no longer fits.
void BringBackInsideList(ListState& list) {
    CountParts(list);
    const int count = std::max<int>(list.count, 1);
    list.current = static_cast<std::int16_t>(std::clamp<int>(list.current, 1, count));
    // The top that puts the last part on the last row: 30 parts with 20 visible give 11, showing
    // 11 to 30.
    const int lastTop = std::max(list.count - list.visible + 1, 1);
    const int rows = std::max<int>(list.visible, 1);
    // The old top stays while it is in range and the highlight lies on its page; when 45 parts
    // shrink to 30, a top of 20 exceeds 11 and is replaced.
    if (list.top < 1 || list.top > lastTop || list.current < list.top ||
        list.current > list.top + rows - 1)
        list.top = CentreView(list, list.current);
}

// Another run changed the database: the index is loaded again and the list follows it,
// the highlight on the same part number.
void FollowChange(ListState& list) {
    ShortText<16> highlighted;
    if (list.current >= 1 && list.current <= PartCount) highlighted = PartIndex[list.current - 1].PartNumber;
    const int row = list.current - list.top;
    LoadChangedDatabase();
    FollowListChange(list, highlighted, row);
}

void DrawEditLabel() {
    ConSetAttr(TextAttr(Yellow, Green));
    WriteAt(" Edit ", 34, 25);
    ConSetAttr(TextAttr(Red, LightGrey));
    WriteAt("\x11\xD9", 40, 25);
    ConSetAttr(TextAttr(Black, LightGrey));
}

}  // namespace

void RunEditScreen() {
    ConWindow(1, 1, 80, 25);
    SetCursorShape(CursorHidden);
    DrawEditBar();
    DrawListFrame();

    ListState list;
    CountParts(list);
    list.current = static_cast<std::int16_t>(PartCount / 2 + 1);
    list.top = static_cast<std::int16_t>(list.current - list.visible / 2);
    list.panColumn = 1;
    list.canPanLeft = false;
    list.drawnTop = 0;

    FollowDatabase();
    for (;;) {
        CountParts(list);
        DrawStatusRow(list);
        if (list.drawnTop != list.top) DrawListRows(list, PartIndex, ColumnArrangement::Standard, false);
        DrawEditLabel();
        KeyCode key;
        {
            const ConLeaveKeyScope leave(LeaveKey::F10);   // F10 leaves from here
            key = ReadListKey(list, Green, true);
        }
        // The first screen showed only the middle of the index; every key but the one that
        // leaves acts on all of it.
        if (key != KeyF10) FinishOpening();
        if (HandleListKey(list, key)) continue;
        switch (key) {
            case DatabaseChanged:
                FollowChange(list);
                break;
            case KeyF1:
                EditPart(BlankPartNumber, list.current);
                Reposition(list);
                break;
            case KeyEnter:
                if (PartCount > 0 && list.current >= 1 && list.current <= PartCount)
                    EditPart(PartIndex[list.current - 1].PartNumber.Str(), list.current);
                else
                    EditPart(BlankPartNumber, list.current);
                Reposition(list);
                break;
            case KeyF2:
                SearchMenu(list);
                list.drawnTop = 0;
                break;
            case KeyF3:
                CleanUpDatabase();
                FollowDatabase();   // the file under the name is the cleaned one
                list.drawnTop = 0;
                DrawListFrame();
                BringBackInsideList(list);
                break;
            case KeyF4:
                ShowReportMenu();
                break;
            case KeyF6:
                ShowInformation();
                break;
            case KeyF9:
                ShowMainHelp(list.current);
                break;
            case KeyF10:
                return;
            default:
                Beep();
                break;
        }
    }
}
