#pragma once
// The list shared by the EDIT screen and the Sub-Lists: frame, rows in three column
// arrangements, horizontal pan, the status row and vertical navigation.
//
// Every operation works on the ListState of the calling screen; each list screen owns
// its own. Positions (current, top) are 1-based positions in the list the screen shows:
// PartIndex for the EDIT screen, the MatchTable for a Sub-List.

#include "database/part_index.h"
#include "database/part_record.h"
#include "screen/keys.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int RowsPerPage = 20;

// The panned row text fills screen columns 21 to 78.
constexpr int ListSliceWidth = 58;
constexpr int PanStep = 17;
constexpr int LastPanColumn = 52;

// The state of one list screen; each list screen owns its own.
struct ListState {
    std::int16_t count = 0;      // entries in the list
    std::uint8_t visible = 0;    // rows in use: min(count, RowsPerPage)
    std::int16_t current = 1;    // the highlighted entry
    std::int16_t top = 1;        // the entry on the first list row
    std::uint8_t panColumn = 1;  // the character of the row text shown at column 21
    std::int16_t drawnTop = 0;   // the top the rows were last drawn for; 0 forces a redraw
    bool canPgUp = false, canPgDn = false, canUp = false, canDown = false;
    bool canHome = false, canEnd = false, canPanLeft = false, canPanRight = false;
};

// ---- Frame, rows and pan (list_rows.cpp) ----

// The order of a row's fields after the Description. The numbers are those the
// arrangements have always been known by.
enum class ColumnArrangement : std::int16_t {
    Standard = 1,         // Location .. Min, Supplier #1, Supplier #2, Comment, Last Modified
    Supplier2First = 2,   // the same with Supplier #2 before Supplier #1
    CommentFirst = 3,     // the Comment right after the Description
};

// The column heading of an arrangement.
std::string_view ListHeading(ColumnArrangement columnArrangement);
// The full text of a row built from the record's fields as stored: each text field with
// its own length, the figures in their columns, a blank after each field and three
// after Last Modified.
struct ListRow {
    static constexpr int MaxLength = 110;   // every field at its full length
    char chars[MaxLength];
    std::uint8_t size = 0;
    std::string_view Text() const { return {chars, size}; }
};
ListRow ListRowText(const PartRecord& record, ColumnArrangement columnArrangement);

// Blanks rows 2-25, draws the frame with its divider and "Part Number" on row 2, and
// leaves columns 1-79 as the output window for the list screens.
void DrawListFrame();
// The 58-column slice of the row text from panColumn at (21, screenRow); rowIndex 1
// also redraws the heading on row 2. Leaves the text attribute black on light grey.
void DrawListRow(const PartRecord& record, int rowIndex, int screenRow, int panColumn,
                 ColumnArrangement columnArrangement);
// Reads and draws the visible rows from table[top-1 ...] (PartIndex or a MatchTable),
// then drawnTop := top. A record that cannot be read ends the program as a run-time
// error when fatalReadErrors is set, and is passed over silently otherwise.
void DrawListRows(ListState& list, const IndexEntry* table, ColumnArrangement columnArrangement,
                  bool fatalReadErrors);

// The command bar of the Sub-List and Totals screens on row 1.
void DrawSubListBar();

void PanLeft(ListState& list);
void PanRight(ListState& list);
void PanToStart(ListState& list);
void PanToEnd(ListState& list);

// ---- Status row and navigation (navigation.cpp) ----

// Sets the indicators from count, top and current and draws row 25; ends with the blank
// form in CurrentPart.
void DrawStatusRow(ListState& list);
// Highlights the current row in yellow on barColour while waiting for a command key.
// With `followChanges` the wait also ends with DatabaseChanged (screen/keys.h) when
// another run changed the database.
KeyCode ReadListKey(const ListState& list, int barColour, bool followChanges = false);
// After the index was loaded again: the highlight on the part it was on (by number), or
// on the next in order when that part is gone, on the same screen row where the list
// allows; the pan as it was; the rows drawn again (only what changed reaches the
// terminal).
void FollowListChange(ListState& list, const ShortText<16>& highlighted, int highlightRow);

void ListPageUp(ListState& list);
void ListPageDown(ListState& list);
void ListLineUp(ListState& list);
void ListLineDown(ListState& list);
void ListHome(ListState& list);
void ListEnd(ListState& list);
// The top that places `position` on the 11th row (or the first / last page) of a list
// of list.count entries.
std::int16_t CentreView(const ListState& list, std::int16_t position);

// The navigation and pan keys shared by every list screen: true when the key is one of
// them (acted on when its indicator is on, otherwise ignored without a bell).
bool HandleListKey(ListState& list, KeyCode key);
