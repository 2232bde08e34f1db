/*
 * Runs the field editor and the yes/no question on a headless console with keys typed in advance,
 * then checks the text, the ending key, the bells and the cursor. The editor works on the caller's
 * string in place, at the cursor's position, until a key ends it. The keys therefore have to be
 * queued before the call, and the cursor placed after the screen is set up. A last test checks how
 * text is placed inside a window.
 */
#include "platform/console/console.h"
#include "screen/field_editor.h"
#include "screen/windows.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace {

// The start and expected texts are both exactly as long as the field is wide, blanks included,
// since the editor hands back a padded text.
struct EditCase {
    const char* name;
    std::string start;
    int width;
    std::vector<Key> keys;
    std::string expected;
    int bells;
};

// Hands back the key that ended the edit and leaves the result in text. The field starts at column
// 10 of row 5, which the tests that look at the screen rely on.
KeyCode RunEdit(HeadlessConsole& console, std::string& text, int width, const std::vector<Key>& keys) {
    for (const Key& k : keys) console.Type({k});
    InitScreen();
    ConGotoXY(10, 5);
    return EditField(text, width, false);
}

// After the last cell the cursor may stand one place beyond the field: there a letter is refused
// with a bell, while Del does nothing and is silent. In "ABCD", two Rights reach the C, and
// Backspace takes out the B and closes up to "ACD ".
TEST(EditField, EditingTable) {
    const EditCase cases[] = {
        {"typing", std::string(16, ' '), 16, {"ABC", Enter}, "ABC" + std::string(13, ' '), 0},
        {"overwrite at last cell then refused", "ABCD", 4, {End, "X", "Y", Enter}, "ABCX", 1},
        {"insert pushes the last character off", "ABCDEFGHIJKLMNOP", 16, {Ins, "X", Enter}, "XABCDEFGHIJKLMNO", 0},
        {"backspace and left at cell 1 ring", "AB  ", 4, {Backspace, Left, Enter}, "AB  ", 2},
        {"del after the field does nothing", "ABCD", 4, {Right, Right, Right, Right, Del, Enter}, "ABCD", 0},
        {"backspace deletes left", "ABCD", 4, {Right, Right, Backspace, Enter}, "ACD ", 0},
        {"del deletes under", "ABCD", 4, {Del, Enter}, "BCD ", 0},
        {"esc and tab ring", "    ", 4, {Esc, Tab, CtrlLeft, "Z", Enter}, "Z   ", 3},
        {"end lands on last non-blank", "AB" + std::string(14, ' '), 16, {End, "X", Enter}, "AX" + std::string(14, ' '), 0},
        {"home", "ABCD", 4, {Right, Right, Home, "Z", Enter}, "ZBCD", 0},
    };
    for (const EditCase& c : cases) {
        HeadlessConsole console;
        std::string text = c.start;
        EXPECT_EQ(RunEdit(console, text, c.width, c.keys), KeyEnter) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(console.bells, c.bells) << c.name;
        // Shows that every key was read, so the edit did not end before its Enter.
        EXPECT_TRUE(console.ScriptDone()) << c.name;
    }
}

TEST(EditField, EveryEndingKeyStoresTheTextBack) {
    for (const Key& ending : {Up, Down, PgUp, PgDn, F1, F5, F10}) {
        HeadlessConsole console;
        std::string text(5, ' ');
        const KeyCode k = RunEdit(console, text, 5, {"ab", ending});
        // Only a lower bound is checked: the ending key is reported as a special key, but not
        // which of them it was.
        EXPECT_GE(k, 187);
        EXPECT_EQ(text, "ab   ");
    }
}

TEST(EditField, ShowsTheFieldAndLeavesTheCursorAfterIt) {
    HeadlessConsole console;
    std::string text(16, ' ');
    RunEdit(console, text, 16, {"ABC", Enter});
    EXPECT_EQ(console.Text(10, 5, 4), "ABC ");
    // The field covers columns 10 to 25, so the cursor ends at 10 + 16 = 26 and not behind the
    // three letters typed.
    EXPECT_EQ(console.CursorColumn(), 26);
}

TEST(EditField, LeavingInInsertModeSetsTheNormalCursor) {
    HeadlessConsole console;
    std::string text(4, ' ');
    SetCursorShape(0x2000);
    // Insert mode is still on when Enter is read, so the editor itself has to put the normal shape
    // back.
    RunEdit(console, text, 4, {Ins, Enter});
    EXPECT_EQ(console.CursorShape(), CursorNormal);
}

TEST(EditField, TheCursorShowsInsertModeWhileItIsOn) {
    HeadlessConsole console;
    std::string text = "XYZ ";
    InitScreen();
    SetCursorShape(CursorNormal);
    console.Type({"a", Ins, "b", Ins, "c", Ins, Enter});
    ConGotoXY(10, 5);
    EditField(text, 4, false);
    // The shape at each key the editor waited for: insert mode from the first Ins to the
    // second, and again from the third to the end.
    const std::uint16_t expected[] = {CursorNormal, CursorNormal, CursorInsert, CursorInsert,
                                      CursorNormal, CursorNormal, CursorInsert};
    // One wait for each of the seven keys; the loop below would read past the end if there were
    // fewer. A wait is recorded before its key acts, so the first Ins shows at the wait for "b".
    ASSERT_EQ(console.keyWaits.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(console.keyWaits[i].console.cursorShape, expected[i]) << "at key " << i;
    EXPECT_EQ(text, "abcZ");   // a over X, b pushed in before Y, c over Y
    EXPECT_EQ(console.CursorShape(), CursorNormal);
}

TEST(AskYesNo, DefaultStandsUnlessTheOtherLetterIsPressed) {
    struct Case {
        char def;
        Key key;
        // True means that the default stands, not that the answer is yes: with 'N' as default, "y"
        // gives false, while Enter and a stray "q" give true.
        bool result;
        const char* shown;
    };
    const Case cases[] = {{'N', "y", false, "Y"}, {'N', "Y", false, "Y"}, {'N', Enter, true, "N"},
                          {'N', "n", true, "N"},  {'N', "q", true, "N"},  {'Y', "n", false, "N"},
                          {'Y', Enter, true, "Y"}};
    for (const Case& c : cases) {
        HeadlessConsole console;
        InitScreen();
        console.Type({c.key});
        ConGotoXY(1, 1);
        EXPECT_EQ(AskYesNo(c.def), c.result);
        EXPECT_EQ(console.Text(1, 1, 9), std::string(" [Y/N] ") + c.shown + " ");
    }
}

TEST(WriteAt, IsRelativeToTheOutputWindow) {
    HeadlessConsole console;
    ConWindow(20, 10, 60, 16);
    WriteAt("X", 5, 3);
    // Window places count from 1: column 20 + 5 - 1 = 24 and row 10 + 3 - 1 = 12.
    EXPECT_EQ(console.Char(24, 12), 'X');
}

}  // namespace
