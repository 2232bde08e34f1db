#pragma once
// The list shared by the EDIT screen and the Sub-Lists: frame, rows in three column
// arrangements, horizontal pan, the status row and vertical navigation.

#include "database/part_record.h"
#include "screen/keys.h"

#include <cstdint>

constexpr int RowsPerPage = 20;

// The state of one list screen; each list screen owns its own.
struct ListState {
    std::int16_t count = 0;
    std::uint8_t visible = 0;
    std::int16_t current = 1;
    std::int16_t top = 1;
    std::uint8_t panColumn = 1;
    std::int16_t drawnTop = 0;
    bool canPgUp = false, canPgDn = false, canUp = false, canDown = false;
    bool canHome = false, canEnd = false, canPanLeft = false, canPanRight = false;
};

void DrawListFrame();
void DrawListRow(const PartRecord& record, int rowIndex, int screenRow, int panColumn,
                 int columnArrangement);

void PanLeft(ListState& list);
void PanRight(ListState& list);
void PanToStart(ListState& list);
void PanToEnd(ListState& list);

void DrawStatusRow(ListState& list);
KeyCode ReadListKey(const ListState& list, int barColour);

void ListPageUp(ListState& list);
void ListPageDown(ListState& list);
void ListLineUp(ListState& list);
void ListLineDown(ListState& list);
void ListHome(ListState& list);
void ListEnd(ListState& list);
// The top that places `position` on the 11th row (or the first / last page).
std::int16_t CentreView(const ListState& list, std::int16_t position);
