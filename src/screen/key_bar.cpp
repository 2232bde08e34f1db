#include "screen/key_bar.h"

#include "platform/console.h"

void DrawKeyBar(std::initializer_list<KeyBarEntry> entries, bool clearRow) {
    const ConsoleOutput saved = ConSaveOutput();
    ConWindow(1, 1, ScreenCols, ScreenRows);
    ConSetAttr(0x6E);
    if (clearRow) {
        ConGotoXY(1, 1);
        ConClrEol();
    }
    for (const KeyBarEntry& e : entries) WriteAt(e.label, e.labelColumn, 1);
    ConSetAttr(0x6F);
    for (const KeyBarEntry& e : entries) WriteAt(e.key, e.keyColumn, 1);
    ConRestoreOutput(saved);
}
