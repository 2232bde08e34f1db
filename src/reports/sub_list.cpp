// Sub-Lists: every part that passes one test, collected in index order into a table of
// index entries and shown on a full-screen list that scrolls and pans like the EDIT
// screen's.

#include "reports/sub_list.h"

#include "database/live_changes.h"
#include "database/part_record.h"
#include "help/help_pages.h"
#include "list/list_view.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/host/program_end.h"
#include "reports/print_run.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/windows.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

template <int N>
bool Contains(const ShortText<N>& field, std::string_view text) {
    // A search for an empty string would succeed at position 0 and so match every part; here it
    // matches none.
    if (text.empty()) return false;
    // Only the used length of the field is searched, not the rest of its character array. The
    // comparison is exact as to case, so the text must be in the case of the stored field.
    const std::string_view stored(field.chars.data(), static_cast<std::size_t>(field.Length()));
    return stored.find(text) != std::string_view::npos;
}

// Both supplier fields share one print file name, and the default case serves Description.
const char* PrintFileName(MatchKind matchKind) {
    switch (matchKind) {
        case MatchKind::Depleted:
            return "DEPLETED.LST";
        case MatchKind::Location:
            return "LOCATION.LST";
        case MatchKind::Supplier1:
        case MatchKind::Supplier2:
            return "SUPPLIER.LST";
        case MatchKind::Comment:
            return "COMMENT.LST";
        default:
            return "DESCRIPT.LST";
    }
}

// Reads every record in index order and keeps the entries of those that match.
int CollectMatches(IndexEntry* table, std::string_view text, MatchKind matchKind) {
    // The table must have room for PartCount entries, as every part may match. The records are
    // read through the shared CurrentPart, so its earlier contents are lost to the caller.
    ReadDatabaseSnapshot();
    int count = 0;
    for (int p = 1; p <= PartCount; ++p) {
        const IndexEntry& entry = PartIndex[p - 1];
        ReadRecord(entry.RecordNo);
        // The error is tested before CurrentPart is used, so that a failed read is not matched as
        // if it were a part.
        if (const DosError error = DosIoResult(); error != DosError::None) RunTimeError(error);
        if (!PartMatches(CurrentPart, matchKind, text)) continue;
        IndexEntry& match = table[count++];
        match.PartNumber = CurrentPart.PartNumber;
        match.RecordNo = entry.RecordNo;
        // The position is kept 1-based, which leaves 0 free for ShowSubList to report that nothing
        // matched.
        match.IndexPos = static_cast<std::int16_t>(p);
    }
    return count;
}

// The Sub-List screen over table[0..count-1]; returns the highlighted entry's IndexPos.
std::int16_t RunSubListScreen(const IndexEntry* table, int count, MatchKind matchKind,
                              ColumnArrangement columnArrangement) {
    OpenWindow(1, 1, 80, 25, LightGrey);
    const std::uint16_t shape = SwapCursorShape(CursorHidden);
    DrawSubListBar();
    DrawListFrame();
    ConSetAttr(TextAttr(Yellow, Magenta));
    WriteAt(" Sub-List ", 33, 25);
    ConSetAttr(TextAttr(Black, LightGrey));

    ListState list;
    list.count = static_cast<std::int16_t>(count);
    list.visible = static_cast<std::uint8_t>(std::min(count, RowsPerPage));
    // The list opens at its middle entry with the page around it. With 5 matches that all fit,
    // current is 5 / 2 + 1 = 3 and top is 3 - 5 / 2 = 1; a single match gives 1 and 1. This needs
    // at least one entry, which ShowSubList makes sure of.
    list.current = static_cast<std::int16_t>(count / 2 + 1);
    list.top = static_cast<std::int16_t>(list.current - list.visible / 2);
    list.panColumn = 1;
    // No page starts at 0, so the first pass of the loop finds a difference and draws the rows.
    list.drawnTop = 0;
    list.canPanLeft = false;
    list.canPanRight = true;

    for (;;) {
        DrawStatusRow(list);
        if (list.drawnTop != list.top) DrawListRows(list, table, columnArrangement, true);
        const KeyCode key = ReadListKey(list, Magenta);
        // Keys that HandleListKey takes go straight back to the redraw; only the others are looked
        // at below.
        if (HandleListKey(list, key)) continue;
        // Enter and F10 leave alike: the highlighted entry is returned in both cases.
        if (key == KeyEnter || key == KeyF10) break;
        if (key == KeyF4)
            PrintList(table, count, false, PrintFileName(matchKind));
        else if (key == KeyF9)
            ShowSubListHelp(count, list.current);
        else
            Beep();
    }
    CloseWindow();
    SetCursorShape(shape);
    return table[list.current - 1].IndexPos;
}

}  // namespace

bool PartMatches(const PartRecord& part, MatchKind matchKind, std::string_view text) {
    switch (matchKind) {
        case MatchKind::Description:
            return Contains(part.Description, text);
        case MatchKind::Depleted:
            // Strictly below: with a minimum of 5, a quantity of 4 is depleted and a quantity of 5
            // is not.
            return part.Qty < part.MinQty;
        case MatchKind::Location:
            return Contains(part.Location, text);
        case MatchKind::Supplier1:
            return Contains(part.Supplier1, text);
        case MatchKind::Supplier2:
            return Contains(part.Supplier2, text);
        case MatchKind::Comment:
            return Contains(part.Comment, text);
        default:
            return false;
    }
}

std::int16_t ShowSubList(const std::string& searchText, MatchKind matchKind,
                         ColumnArrangement columnArrangement) {
    // The table lives for this one call and is released on every way out, the ends of
    // the program that unwind through here included.
    const std::unique_ptr<IndexEntry[]> table(new IndexEntry[MaxParts]);
    // The whole table is filled before a screen is opened, so a search without a match shows only
    // the message box over the caller's screen.
    const int count = CollectMatches(table.get(), searchText, matchKind);
    if (count == 0) {
        if (matchKind == MatchKind::Depleted)
            ShowError("NO Depleted Stock Found", 5);
        else
            ShowError("NO Text Match Found", 11);
        return 0;
    }
    return RunSubListScreen(table.get(), count, matchKind, columnArrangement);
}
