/*
 * Writes the command bar in two passes, labels and then keys, one colour each, with the whole
 * screen as window so that row 1 is the screen's own.
 */
#include "screen/key_bar.h"

#include "platform/console/console.h"
#include "screen/windows.h"

void DrawKeyBar(std::initializer_list<KeyBarEntry> entries, bool clearRow) {
    const ConsoleOutput saved = ConSaveOutput();
    ConWindow(1, 1, ScreenCols, ScreenRows);
    ConSetAttr(TextAttr(Yellow, Brown));
    if (clearRow) {
        ConGotoXY(1, 1);
        ConClrEol();
    }
    for (const KeyBarEntry& e : entries) WriteAt(e.label, e.labelColumn, 1);
    ConSetAttr(TextAttr(White, Brown));
    for (const KeyBarEntry& e : entries) WriteAt(e.key, e.keyColumn, 1);
    ConRestoreOutput(saved);
}
