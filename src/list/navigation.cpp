// The status row with its scroll and pan indicators and counter, the highlighted key
// read, the six vertical moves and the page placed around a part after a jump.

#include "list/list_view.h"

#include "platform/console/console.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <algorithm>

namespace {

std::int16_t Narrow(int value) { return static_cast<std::int16_t>(value); }

// The number without padding, cut to its first four characters.
std::string CounterText(int value) {
    std::string text = FormatInt(value);
    if (text.size() > 4) text.resize(4);
    return text;
}

// Keeps the highlight on a list row of the page. The page turn of ListLineDown from
// the second-to-last row, when top is count - 40 or count - 39, would jump to the last
// page while current only grows by one, leaving the highlight above the first list row
// (on the heading or the frame). The page then turns by 18 rows as it does everywhere
// else: the old rows 19 and 20 become rows 1 and 2, with the highlight on row 2, so no
// part is passed over.
void KeepOnPage(ListState& list) {
    if (list.current < list.top) list.top = Narrow(std::max(list.current - 1, 1));
    const int rows = std::max<int>(list.visible, 1);
    if (list.current > list.top + rows - 1) list.current = Narrow(list.top + rows - 1);
}

}  // namespace

void DrawStatusRow(ListState& list) {
    list.canPgDn = list.count - list.top > RowsPerPage;
    list.canPgUp = list.top > 1;
    list.canHome = list.canUp = list.current > 1;
    list.canEnd = list.canDown = list.current < list.count;
    if (list.count <= 0) {
        // The empty list: the list area is blanked first, so that the counter written
        // next stays on the status row. There is nothing to pan either: the pan goes
        // back to the start (CleanUp may have emptied a panned list).
        list.canPanRight = false;
        list.panColumn = 1;
        list.canPanLeft = false;
        DrawListFrame();
    }
    ConSetAttr(TextAttr(Black, LightGrey));
    WriteAt("0000:0000", 70, 25);
    if (list.count > 0) {
        const std::string count = CounterText(list.count);
        const std::string current = CounterText(list.current);
        WriteAt(count, 74 - static_cast<int>(count.size()), 25);
        WriteAt(current, 79 - static_cast<int>(current.size()), 25);
        list.canPanRight = true;
    }
    ConSetAttr(TextAttr(Blue, LightGrey));
    if (list.canPanLeft || list.canPanRight) WriteAt("Window Pan     ", 47, 25);
    if (list.canPgUp || list.canPgDn || list.canUp || list.canDown || list.canHome || list.canEnd)
        WriteAt("Scroll                         ", 2, 25);
    ConSetAttr(TextAttr(Red, LightGrey));
    if (list.canPgUp) WriteAt("PgUp", 9, 25);
    if (list.canPgDn) WriteAt("PgDn", 14, 25);
    if (list.canUp) WriteAt("\x18", 19, 25);
    if (list.canDown) WriteAt("\x19", 20, 25);
    if (list.canHome) WriteAt("Home", 22, 25);
    if (list.canEnd) WriteAt("End", 27, 25);
    if (list.canPanLeft) WriteAt("\x1B", 58, 25);
    if (list.canPanRight) WriteAt("\x1A", 60, 25);
    ClearForm();
    ConSetAttr(TextAttr(Black, LightGrey));
}

KeyCode ReadListKey(const ListState& list, int barColour, bool followChanges) {
    const int screenRow = list.current - list.top + 4;
    HighlightBar(2, screenRow, 79, barColour, Yellow);
    const KeyCode key = followChanges ? WaitCommandKeyOrChange() : WaitCommandKey();
    UnhighlightBar(2, screenRow, 79);
    return key;
}

void ListPageUp(ListState& list) {
    list.top = list.top > RowsPerPage ? Narrow(list.top - 19) : Narrow(1);
    list.current = Narrow(list.top + 10);
    KeepOnPage(list);
}

void ListPageDown(ListState& list) {
    list.top = list.count - 40 > list.top ? Narrow(list.top + 19) : Narrow(list.count - 19);
    list.current = Narrow(list.top + 10);
    KeepOnPage(list);
}

void ListLineUp(ListState& list) {
    if (list.current > list.top + 1) {
        list.current = Narrow(list.current - 1);
    } else if (list.current == 2) {
        list.current = 1;
    } else if (list.top > RowsPerPage) {
        list.top = Narrow(list.top - 18);
        list.current = Narrow(list.top + 18);
    } else {
        list.top = 1;
        list.current = Narrow(list.current - 1);
    }
    KeepOnPage(list);
}

void ListLineDown(ListState& list) {
    if (list.current - list.top < list.visible - 2) {
        list.current = Narrow(list.current + 1);
    } else if (list.count - 40 > list.top) {
        list.top = Narrow(list.top + 18);
        list.current = Narrow(list.top + 1);
    } else {
        list.top = list.visible < RowsPerPage ? Narrow(1) : Narrow(list.count - 19);
        if (list.current < list.count) list.current = Narrow(list.current + 1);
    }
    KeepOnPage(list);
}

void ListHome(ListState& list) {
    list.top = 1;
    list.current = 1;
}

void ListEnd(ListState& list) {
    list.top = Narrow(list.count - list.visible + 1);
    list.current = list.count;
}

void FollowListChange(ListState& list, const ShortText<16>& highlighted, int highlightRow) {
    list.count = PartCount;
    list.visible = static_cast<std::uint8_t>(std::min<int>(PartCount, RowsPerPage));
    // The first entry not before the part: the part itself, or the next in order.
    const IndexEntry* first = PartIndex;
    const IndexEntry* at = std::lower_bound(first, first + PartCount, highlighted, [](const IndexEntry& e, const ShortText<16>& n) {
        return ComparePartNumbers(e.PartNumber, n) < 0;
    });
    const int count = std::max<int>(list.count, 1);
    list.current = Narrow(std::min<int>(static_cast<int>(at - PartIndex) + 1, count));
    const int lastTop = std::max(list.count - list.visible + 1, 1);
    list.top = Narrow(std::clamp(list.current - highlightRow, 1, lastTop));
    KeepOnPage(list);
    list.drawnTop = 0;
}

std::int16_t CentreView(const ListState& list, std::int16_t position) {
    const int count = list.count;
    const int visible = std::min(count, RowsPerPage);
    if (10 < position && position < count - 10) return Narrow(position - 10);
    if (position <= 10) return 1;
    return Narrow(std::max(count - visible + 1, 1));
}

bool HandleListKey(ListState& list, KeyCode key) {
    switch (key) {
        case KeyPgUp:
            if (list.canPgUp) ListPageUp(list);
            return true;
        case KeyPgDn:
            if (list.canPgDn) ListPageDown(list);
            return true;
        case KeyUp:
            if (list.canUp) ListLineUp(list);
            return true;
        case KeyDown:
            if (list.canDown) ListLineDown(list);
            return true;
        case KeyHome:
            if (list.canHome) ListHome(list);
            return true;
        case KeyEnd:
            if (list.canEnd) ListEnd(list);
            return true;
        case KeyLeft:
            if (list.canPanLeft) PanLeft(list);
            return true;
        case KeyRight:
            if (list.canPanRight) PanRight(list);
            return true;
        case KeyCtrlLeft:
            if (list.canPanLeft) PanToStart(list);
            return true;
        case KeyCtrlRight:
            if (list.canPanRight) PanToEnd(list);
            return true;
        default:
            return false;
    }
}
