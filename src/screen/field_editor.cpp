/*
 * Edits one line of text in place and asks yes/no questions at the cursor. EditField works on a
 * copy padded to the field's width, repaints it before each key and hands it back when a key that
 * ends the field arrives. The caller decides from the returned key whether the text counts.
 */
#include "screen/field_editor.h"

#include "platform/console/console.h"
#include "screen/windows.h"

namespace {

void ShowField(const std::string& w, int width, int x0, int y0) {
    ConGotoXY(x0, y0);
    ConWrite(std::string(static_cast<std::size_t>(width), ' '));
    ConGotoXY(x0, y0);
    ConWriteCells(w);
}

bool EndsField(KeyCode k) {
    // The range test relies on the codes of F1 to F10 being consecutive.
    return k == KeyEnter || k == DatabaseChanged || (k >= KeyF1 && k <= KeyF10) || k == KeyUp || k == KeyPgUp ||
           k == KeyDown || k == KeyPgDn;
}

}  // namespace

KeyCode EditField(std::string& text, int width, bool cursorAtEnd, bool followChanges) {
    if (width < 1) width = 1;
    if (width > 40) width = 40;
    const int x0 = ConWhereX();
    const int y0 = ConWhereY();
    std::string w = text;
    if (w.size() > static_cast<std::size_t>(width)) w.resize(static_cast<std::size_t>(width));
    // From here on w is exactly width characters long, and every edit below restores that length.
    // The cursor p runs from 1 to width + 1, the last being just past the field.
    if (w.size() < static_cast<std::size_t>(width)) w.append(static_cast<std::size_t>(width) - w.size(), ' ');
    bool insert = false;
    int p = 1;
    if (cursorAtEnd) {
        p = 1;
        // Puts the cursor after the last non-blank: "AB" in a field of 5 gives 3, and a blank
        // field leaves 1.
        for (int i = width; i >= 1; --i)
            if (w[static_cast<std::size_t>(i - 1)] != ' ') {
                p = i + 1;
                break;
            }
    }
    KeyCode k = 0;
    for (;;) {
        ShowField(w, width, x0, y0);
        ConGotoXY(x0 + p - 1, y0);
        k = followChanges ? ReadKeyCodeOrChange() : ReadKeyCode();
        if (EndsField(k)) break;
        // With the cursor past the field this equals width, so the cases that use it first test p
        // <= width.
        const auto at = static_cast<std::size_t>(p - 1);
        switch (k) {
            case KeyHome:
                p = 1;
                break;
            case KeyEnd:
                // Unlike the starting position, End stops on the last non-blank and not after it:
                // "AB" in a field of 5 gives 2.
                p = width;
                while (p > 1 && w[static_cast<std::size_t>(p - 1)] == ' ') --p;
                break;
            case KeyRight:
                if (p <= width) ++p;
                break;
            case KeyLeft:
                if (p > 1)
                    --p;
                else
                    Beep();
                break;
            case KeyBackspace:
                if (p > 1) {
                    --p;
                    // With "ABC" and p = 3, p becomes 2 and the B goes, leaving "AC" and a blank
                    // added at the end.
                    w.erase(static_cast<std::size_t>(p - 1), 1);
                    w += ' ';
                } else {
                    Beep();
                }
                break;
            case KeyDel:
                if (p <= width) {
                    w.erase(at, 1);
                    w += ' ';
                }
                break;
            case KeyIns:
                SetCursorShape(insert ? CursorNormal : CursorInsert);
                insert = !insert;
                break;
            default:
                if (k >= 32 && k <= 126 && p <= width) {
                    if (insert)
                        w.insert(at, 1, static_cast<char>(k));
                    else
                        w[at] = static_cast<char>(k);
                    // An insertion pushes the last character out: X typed at position 2 of a full
                    // "ABC" gives "AXB".
                    if (w.size() > static_cast<std::size_t>(width)) w.resize(static_cast<std::size_t>(width));
                    ++p;
                } else {
                    Beep();
                }
                break;
        }
    }
    if (insert) SetCursorShape(CursorNormal);
    text = w;
    ShowField(w, width, x0, y0);
    return k;
}

bool AskYesNo(char defaultAnswer) {
    char def = defaultAnswer;
    if (def >= 'a' && def <= 'z') def = static_cast<char>(def - 'a' + 'A');
    ConWrite(" [Y/N] ");
    ConWriteChar(static_cast<std::uint8_t>(def));
    // The blank and two backspaces bring the cursor back onto the default letter, so that the
    // other letter overwrites it.
    ConWrite(" \b\b");
    const char other = def == 'Y' ? 'N' : 'Y';
    KeyCode k = ReadKeyCode();
    if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 'a' + 'A');
    if (k == static_cast<KeyCode>(other)) {
        ConWriteChar(static_cast<std::uint8_t>(other));
        return false;
    }
    return true;
}
