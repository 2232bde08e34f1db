// The form as drawn: opening for a new part, for a number the index does not hold, and
// the key bar's F3 entry.

#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "form_checks.h"
#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/golden.h"
#include "support/headless.h"
#include "support/screen_beneath.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string Blanks16(16, ' ');

// A screen beneath the form that the form must give back exactly: the list's, whose
// cursor is hidden.
void DrawSomethingBeneath() {
    InitScreen();
    ConSetAttr(0x2E);
    ConGotoXY(3, 12);
    ConWrite("the screen beneath");
    ConGotoXY(7, 9);
    SetCursorShape(CursorHidden);
}


TEST(EditForm, NewPartFormAsDrawn) {
    HeadlessConsole console;
    FormChecks checks;
    DrawSomethingBeneath();
    const ScreenBeneath beneath;
    checks.Add([&] {
        ExpectScreenMatchesGolden(console, "editor_new_form");
        EXPECT_EQ(console.Text(21, 1, 7), "       ") << "no F3 entry until a part number is accepted";
        EXPECT_EQ(console.Attr(21, 1) & 0xF0, 0x60);
        EXPECT_EQ(console.CursorColumn(), 35);
        EXPECT_EQ(console.CursorRow(), 7);
        EXPECT_EQ(console.CursorShape(), CursorNormal);
        EXPECT_EQ(console.Text(35, 13, 4), "    ") << "no Minimum Qty until the cursor gets there";
    });
    std::int16_t highlight = 17;
    console.Type({Checkpoint, F10});
    EditPart(Blanks16, highlight);
    EXPECT_TRUE(checks.Done());
    EXPECT_EQ(highlight, 17);
    EXPECT_EQ(console.CursorShape(), CursorHidden);
    EXPECT_EQ(beneath.NotBack(), "");
}

TEST(EditForm, AcceptedPartNumberBringsBackTheF3EntryInCapitals) {
    HeadlessConsole console;
    FormChecks checks;
    InitScreen();
    ReservePartIndex();
    checks.Add([&] {
        EXPECT_EQ(console.Text(21, 1, 7), "F3 SAVE");
        EXPECT_EQ(console.Attr(21, 1), 0x6F);
        EXPECT_EQ(console.Attr(22, 1), 0x6F);
        EXPECT_EQ(console.Attr(24, 1), 0x6E);
        EXPECT_EQ(console.Attr(27, 1), 0x6E);
        // the typed number, upper-cased and left-aligned, white on blue
        EXPECT_EQ(console.Text(35, 7, 16), "AB-7            ");
        EXPECT_EQ(console.Attr(35, 7), 0x1F);
        // the cursor on Description, in the highlighted bar of its whole width
        EXPECT_EQ(console.CursorRow(), 8);
        EXPECT_EQ(console.CursorColumn(), 35);
        EXPECT_EQ(console.Attr(35, 8), 0x30);
        EXPECT_EQ(console.Attr(50, 8), 0x30);
        EXPECT_EQ(console.Attr(51, 8), 0x1E);
    });
    std::int16_t highlight = 1;
    console.Type({"  ab-7", Enter, Checkpoint, F10, "n"});
    EditPart(Blanks16, highlight);
    EXPECT_TRUE(checks.Done());
}

TEST(EditForm, NumberNotInTheIndexShowsTheMessageAndCloses) {
    HeadlessConsole console;
    FormChecks checks;
    DrawSomethingBeneath();
    ReservePartIndex();
    const ScreenBeneath beneath;
    checks.Add([&] {
        // the error box over the drawn form, top edge on row 4
        EXPECT_EQ(console.Text(30, 7, 21), "Part Number NOT Found");
        EXPECT_EQ(console.Text(20, 16, 14), "Price        :");
    });
    std::int16_t highlight = 4;
    // longer than 16 characters: only the first 16 are looked up
    console.Type({Checkpoint, "x"});
    EditPart("NOSUCHPART123456789", highlight);
    EXPECT_TRUE(checks.Done());
    EXPECT_TRUE(console.ScriptDone()) << "one key closes it, without a save prompt";
    EXPECT_EQ(highlight, 4);
    EXPECT_EQ(beneath.NotBack(), "");
}

TEST(EditForm, ClearingAValueLineLeavesTheFrameEdge) {
    HeadlessConsole console;
    FormChecks checks;
    InitScreen();
    ReservePartIndex();
    checks.Add([&] {
        for (int row = 13; row <= 16; ++row) {
            EXPECT_EQ(console.Char(80, row), 0xBA) << "row " << row;
            EXPECT_EQ(console.Attr(80, row), 0x1F) << "row " << row;
            EXPECT_EQ(console.Attr(79, row), 0x1F) << "row " << row;
        }
    });
    std::int16_t highlight = 1;
    // Minimum Qty, Quantity and Cost accepted with Enter, Price with Up (Enter would save)
    console.Type({"P1", Enter, PgDn, PgDn, PgDn, PgDn, PgDn, Enter, Enter, Enter, Up, Checkpoint,
                  F10, "n"});
    EditPart(Blanks16, highlight);
    EXPECT_TRUE(checks.Done());
}

}  // namespace
