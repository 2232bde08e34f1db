/*
 * Answers the list's calls without touching the screen or the ListState: reading a key just waits
 * for a command key, and CentreView gives 1 whatever position it is passed.
 */
#include "browse/list_view.h"

// Not yet built: the list.

void DrawListFrame() {}
void DrawListRow(const PartRecord&, int, int, int, int) {}
void PanLeft(ListState&) {}
void PanRight(ListState&) {}
void PanToStart(ListState&) {}
void PanToEnd(ListState&) {}
void DrawStatusRow(ListState&) {}
KeyCode ReadListKey(const ListState&, int) { return WaitCommandKey(); }
void ListPageUp(ListState&) {}
void ListPageDown(ListState&) {}
void ListLineUp(ListState&) {}
void ListLineDown(ListState&) {}
void ListHome(ListState&) {}
void ListEnd(ListState&) {}
std::int16_t CentreView(const ListState&, std::int16_t) { return 1; }
