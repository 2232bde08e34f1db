#include "browse/search_menu.h"

// Not yet built: the search menu.

void SearchMenu(ListState&) {}
