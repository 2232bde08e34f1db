#pragma once
// The search menu of F2 on the EDIT screen.

#include "list/list_view.h"

// May move the EDIT screen's current and top; the caller redraws afterwards.
void SearchMenu(ListState& list);
