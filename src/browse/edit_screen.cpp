#include "browse/edit_screen.h"

#include "screen/keys.h"

// Not yet built: the EDIT screen. F10 ends it.

void RunEditScreen() {
    while (WaitCommandKey() != KeyF10) {
    }
}

void DrawSubListBar() {}
