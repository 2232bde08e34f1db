// Typing into the form's fields: moves by key, capitals, the number fields' lenient
// reading and range checks, and the quantity adjustment. A new part is typed and then
// abandoned with F1 (Clear/Cancel) and F10, so nothing reaches a database.

#include "database/part_index.h"
#include "database/part_record.h"
#include "editor/edit_form.h"
#include "form_checks.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds key scripts to the edit form on a headless console and checks the cursor row, the drawn
// text and colours, and the values in CurrentPart while the form waits. NewPartForm queues the
// number of a new part, so a test's own keys start on Description; its Run adds those keys and the
// two that abandon the part, and then starts the form. Keys and checks are thus all queued before
// EditPart is entered, and the checks run in the order they were added. The rows run from the part
// number at 7 and Description at 8 down to Minimum Qty at 13, Quantity at 14, Cost at 15 and Price
// at 16.
const std::string Blanks16(16, ' ');

// Type takes a braced list, so a vector is queued key by key; successive calls add to the same
// script.
void TypeAll(HeadlessConsole& console, const std::vector<Key>& keys) {
    for (const Key& k : keys) console.Type({k});
}

// The count must not be negative: the cast would turn it into a huge one.
std::vector<Key> Repeat(const Key& key, int times) { return std::vector<Key>(static_cast<std::size_t>(times), key); }

std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Counts tones of 220 Hz, the error buzz, so other sounds the form makes do not matter.
int ErrorBuzzes(const HeadlessConsole& console) {
    int n = 0;
    for (const auto& [hz, ms] : console.tones)
        if (hz == 220) ++n;
    return n;
}

// Strips the right side alone. Money is shown right-aligned, and its leading blanks, as in "
// 0.75", are part of what is checked.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A form opened for a new part "P1", on Description.
struct NewPartForm {
    HeadlessConsole console;
    FormChecks checks;
    // An arbitrary position that must come back unchanged, because an abandoned part moves no
    // highlight.
    std::int16_t highlight = 9;
    NewPartForm() {
        InitScreen();
        // No database is opened here, so "p1" is not found and the form treats it as a new part.
        ReservePartIndex();
        console.Type({"p1", Enter});
    }
    // F1 throws the typed part away; F10 on the cleared form leaves without a prompt.
    void Run(const std::vector<Key>& keys) {
        // These keys land behind the "p1" and Enter queued by the constructor.
        TypeAll(console, keys);
        console.Type({F1, F10});
        EditPart(Blanks16, highlight);
        EXPECT_TRUE(checks.Done());
        EXPECT_TRUE(console.ScriptDone());
        EXPECT_EQ(highlight, 9);
    }
};

TEST(FormEntry, NumberFieldsReadLenientlyAndRangeChecked) {
    // The value is the number of Downs from Description to the field. It also gives the row: 8 + 5
    // is 13 for MinQty, 8 + 8 is 16 for Price.
    enum Field { MinQty = 5, Qty, Cost, Price };
    const struct {
        Field field;
        std::string typed;
        const char* message;   // nullptr: accepted without a message
        std::string shown;     // the row after acceptance, from column 35
        double stored;
    } cases[] = {
        {MinQty, "-5", "Minimum Quantity = 0 < Qty < 9999", "0", 0},
        {MinQty, "9999", nullptr, "9999", 9999},
        {MinQty, "0", nullptr, "0", 0},
        {MinQty, "abc", nullptr, "0", 0},
        {MinQty, " 12", nullptr, "12", 12},
        {Qty, "-1", "Quantity = 0 < Qty < 9999", "0", 0},
        {Qty, "25", nullptr, "25", 25},
        {Qty, "x", nullptr, "0", 0},
        {Cost, ".75", nullptr, "   0.75", 0.75},
        {Cost, "9999.99", nullptr, "9999.99", 9999.99},
        {Cost, "10000", "Cost =  0.00 < Cost < 9999.99", "   0.00", 0},
        {Cost, "-0.01", "Cost =  0.00 < Cost < 9999.99", "   0.00", 0},
        {Cost, "abc", nullptr, "   0.00", 0},
        {Price, "12.5", nullptr, "  12.50", 12.5},
        {Price, " 3", nullptr, "   3.00", 3},
        {Price, "99999", "Price =  0.00 < Price < 9999.99", "   0.00", 0},
    };
    // Two kinds of bad input are told apart: text that is no number silently reads as 0, while a
    // number out of range brings up a message and puts the field back to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NewPartForm form;
        const int row = 8 + c.field;
        // As many Dels as the field is wide empty it whatever it held.
        const int width = c.field <= Qty ? 4 : 7;
        // The message stands three rows below the top edge of its box: row 11 for the two
        // quantities, row 18 for Cost and Price.
        const int messageRow = (c.field <= Qty ? 8 : 15) + 3;
        // Up ends each entry (Enter after Price would save the part)
        std::vector<Key> keys = Join({Repeat(Down, c.field), Repeat(Del, width), {c.typed, Up}});
        // A refused entry needs two more stops before the final one, so their checks are queued
        // first: one with the box up, one after the blank has closed it. The last Up then accepts
        // the 0.
        if (c.message) {
            form.checks.Add([&] { EXPECT_NE(form.console.Row(messageRow).find(c.message), std::string::npos); });
            form.checks.Add([&] {
                // the field is edited again, now at 0
                EXPECT_EQ(form.console.CursorRow(), row);
                EXPECT_EQ(form.console.Attr(35, row), 0x30);
                EXPECT_EQ(form.console.Text(35, row, 1), "0");
            });
            keys = Join({keys, {Checkpoint, " ", Checkpoint, Up}});
        }
        form.checks.Add([&] {
            EXPECT_EQ(Trimmed(form.console.Text(35, row, 45)), c.shown);
            // 0x1F is the colour of a field at rest and 0x30 that of the field being edited, so
            // this shows the entry has ended.
            EXPECT_EQ(form.console.Attr(35, row), 0x1F);
            const double stored = c.field == MinQty ? CurrentPart.MinQty
                                  : c.field == Qty  ? CurrentPart.Qty
                                  : c.field == Cost ? CurrentPart.Cost.Value()
                                                    : CurrentPart.Price.Value();
            // Money is held as a Real48, which cannot represent amounts such as 9999.99 exactly,
            // hence the tolerance.
            EXPECT_NEAR(stored, c.stored, 1e-6);
            EXPECT_EQ(form.console.CursorRow(), row - 1) << "the accepted entry's key moves";
        });
        keys.push_back(Checkpoint);
        form.Run(keys);
        // The lenient readings must be silent, and a refusal buzzes once, not again when the 0 is
        // accepted.
        EXPECT_EQ(ErrorBuzzes(form.console), c.message ? 1 : 0);
    }
}

TEST(FormEntry, QuantityAdjustments) {
    // The result is held within 0 to 9999 instead of being refused: 7 - 10 gives 0 and 9999 + 20
    // stays 9999. Text that is no number counts as 0, so 12 stays 12.
    const struct {
        std::string start;
        std::string adjustment;
        const char* result;
    } cases[] = {
        {"7", "-10", "0"},   {"9999", "20", "9999"}, {"10", "99999", "9999"}, {"12", "abc", "12"},
        {"12", "-5", "7"},   {"1", "+3", "4"},       {"40", "-9999", "0"},    {"5", " 2", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + " adjusted by " + c.adjustment);
        NewPartForm form;
        // Column 50 follows from the layout: from column 35, four cells of quantity, four blanks,
        // "Adj.", a blank, the sign and a blank make 15. The sign is two bytes in the string but
        // one cell on the screen.
        form.checks.Add([&] {
            // the adjustment prompt: the quantity left-aligned in 4, "Adj." and the sign
            std::string expected = c.start;
            expected.resize(4, ' ');
            expected += "    Adj. \xC2\xB1 0    ";
            EXPECT_EQ(form.console.Text(35, 14, 20), expected);
            EXPECT_EQ(form.console.CursorColumn(), 50);
            EXPECT_EQ(form.console.Attr(50, 14), 0x30);
        });
        form.checks.Add([&] {
            EXPECT_EQ(Trimmed(form.console.Text(35, 14, 45)), c.result) << "the prompt is gone";
            // Cutting the result off at a limit is not an error, unlike typing a quantity out of
            // range.
            EXPECT_EQ(ErrorBuzzes(form.console), 0);
        });
        // a quantity typed directly (it is 0), then Up and Down: from 1 upward it is adjusted
        form.Run(Join({Repeat(Down, 6), Repeat(Del, 4), {c.start, Enter, Up, Checkpoint},
                       {c.adjustment, Enter, Checkpoint}}));
    }
}

TEST(FormEntry, TextFieldsAreStoredInCapitalsAtFullWidth) {
    NewPartForm form;
    // CurrentPart is read at the Checkpoint, before the F1 that Run adds clears it. Texts are
    // padded to their field: 16 for Description, 12 for a supplier, 20 for Comment and 5 for
    // Location. Supplier #2 is passed with a bare Enter and is stored as 12 blanks.
    form.checks.Add([&] {
        EXPECT_EQ(CurrentPart.Description.Str(), "SPRING, SMALL   ");
        EXPECT_EQ(CurrentPart.Supplier1.Str(), "ACME CO.    ");
        EXPECT_EQ(CurrentPart.Supplier2.Str(), std::string(12, ' '));
        EXPECT_EQ(CurrentPart.Comment.Str(), "KEEP DRY            ");
        EXPECT_EQ(CurrentPart.Location.Str(), "B12  ");
        EXPECT_EQ(form.console.Text(35, 8, 16), "SPRING, SMALL   ");
        EXPECT_EQ(form.console.Attr(35, 8), 0x1F);
        EXPECT_EQ(form.console.Text(35, 12, 5), "B12  ");
        // Five Enters lead from row 8 to row 13.
        EXPECT_EQ(form.console.CursorRow(), 13);
        EXPECT_EQ(form.console.Text(35, 13, 4), "1   ") << "Minimum Qty starts at 1";
    });
    form.Run({"spring, small", Enter, "Acme Co.", Enter, Enter, "keep dry", Enter, "b12", Enter, Checkpoint});
}

TEST(FormEntry, MovesByKey) {
    // From Supplier #1 (row 9): where each key ending the entry leads.
    const struct {
        Key key;
        int row;
    } cases[] = {
        {Enter, 10}, {Down, 10}, {PgDn, 10}, {Up, 8}, {PgUp, 7}, {F2, 9},
        {F4, 9},     {F6, 9},    {F7, 9},    {F8, 9},
    };
    for (const auto& c : cases) {
        NewPartForm form;
        form.checks.Add([&] { EXPECT_EQ(form.console.CursorRow(), c.row); });
        // The Down goes from Description to Supplier #1, where the key under test is pressed. PgUp
        // jumps to the part number while Up moves one row, and the function keys listed leave the
        // cursor where it is.
        form.Run({Down, c.key, Checkpoint});
    }
}

TEST(FormEntry, HelpShowsOverTheFormAndComesBackToTheSameField) {
    NewPartForm form;
    form.checks.Add([&] {
        EXPECT_NE(form.console.Dump().find("Help... Edit / Add Screen"), std::string::npos);
        EXPECT_EQ(form.console.CursorShape(), CursorHidden);
    });
    form.checks.Add([&] {
        EXPECT_EQ(form.console.CursorRow(), 9);
        EXPECT_EQ(form.console.CursorShape(), CursorNormal) << "the cursor is visible again";
        // The label of the last field shows that what the help covered has been put back.
        EXPECT_EQ(form.console.Text(20, 16, 14), "Price        :");
        EXPECT_EQ(form.console.Text(35, 9, 4), "ACME") << "the typed text stays";
    });
    // F9 is pressed in the middle of the entry, before "acme" is accepted, so the text still being
    // typed must survive the help. The blank closes it.
    form.Run({Down, "acme", F9, Checkpoint, " ", Checkpoint});
}

TEST(FormEntry, PartNumberStepKeepsTheCursorUntilANumberIsThere) {
    NewPartForm form;
    form.checks.Add([&] {
        EXPECT_EQ(form.console.CursorRow(), 7) << "Up and PgUp stay on the part number";
        EXPECT_EQ(form.console.Text(21, 1, 7), "F3 SAVE");
    });
    form.checks.Add([&] {
        EXPECT_EQ(form.console.CursorRow(), 7) << "Enter on a blank part number stays";
        EXPECT_EQ(form.console.Text(21, 1, 7), "       ") << "the F3 entry is hidden while it is blank";
    });
    form.checks.Add([&] {
        EXPECT_EQ(form.console.Text(35, 7, 16), "Q9              ");
        EXPECT_EQ(form.console.CursorRow(), 8);
        EXPECT_EQ(form.console.Text(21, 1, 7), "F3 SAVE");
    });
    // The first PgUp reaches the part number and the next two keys must not leave it. Two Dels
    // blank out "P1", so Enter has no number to accept. "  q9" then loses its leading blanks and
    // moves on to Description.
    form.Run({PgUp, Up, PgUp, Checkpoint, Del, Del, Enter, Checkpoint, "  q9", Enter, Checkpoint});
}

TEST(FormEntry, NewEntryCommandsWhileTheNumberIsAwaited) {
    // Set up by hand because NewPartForm would enter a number at once, and this test needs the
    // form still waiting for one.
    HeadlessConsole console;
    FormChecks checks;
    InitScreen();
    ReservePartIndex();
    checks.Add([&] {
        EXPECT_NE(console.Row(18).find("Can NOT Save This Item !!!"), std::string::npos);
    });
    checks.Add([&] { EXPECT_EQ(console.Text(35, 7, 16), "KEPT            ") << "F3 keeps what was typed"; });
    checks.Add([&] {
        EXPECT_NE(console.Row(18).find(" Can NOT Delete This Item ??? "), std::string::npos);
    });
    checks.Add([&] { EXPECT_EQ(console.Text(35, 7, 16), Blanks16) << "F5 clears the form"; });
    checks.Add([&] { EXPECT_EQ(console.Text(35, 7, 16), Blanks16) << "F2 clears the form"; });
    std::int16_t highlight = 3;
    // F3 and F5 are both refused here but differ in what they leave: after F3 the typed text
    // stays, after F5 it is gone. The text before the final F10 was never accepted with Enter, so
    // it does not count as a change and no question comes up.
    console.Type({"kept", F3, Checkpoint, " ", Checkpoint, F5, Checkpoint, " ", Checkpoint, "zz", F2,
                  Checkpoint, "typed but not accepted", F10});
    EditPart(Blanks16, highlight);
    EXPECT_TRUE(checks.Done());
    EXPECT_TRUE(console.ScriptDone()) << "F10 in the cleared form leaves without a prompt";
    EXPECT_EQ(highlight, 3);
    EXPECT_EQ(WindowDepth, 1);
}

TEST(FormEntry, SaveAndDeleteRefuseABlankPartNumber) {
    NewPartForm form;
    form.checks.Add([&] { EXPECT_NE(form.console.Row(18).find("Can NOT Save This Item ???"), std::string::npos); });
    form.checks.Add([&] { EXPECT_EQ(form.console.CursorRow(), 7) << "back on the part number"; });
    form.checks.Add([&] { EXPECT_NE(form.console.Row(18).find(" Can NOT Delete This Item ??? "), std::string::npos); });
    form.checks.Add([&] { EXPECT_EQ(form.console.CursorRow(), 7); });
    // Up to the part number, blank it, then F3 and F5
    form.Run({Up, Del, Del, F3, Checkpoint, " ", Checkpoint, F5, Checkpoint, " ", Checkpoint});
}

TEST(FormEntry, LeavingWithAChangeAndDecliningShowsTheRedBox) {
    NewPartForm form;
    form.checks.Add([&] {
        EXPECT_EQ(form.console.Text(19, 20, 26), " Save This Item ?  [Y/N] Y");
        EXPECT_EQ(form.console.Attr(19, 20), 0x30);
    });
    // Run is not used, because its F1 would discard the part before F10 could ask about it. The
    // accepted number alone counts as a change.
    TypeAll(form.console, {F10, Checkpoint, "n"});
    EditPart(Blanks16, form.highlight);
    EXPECT_TRUE(form.checks.Done());
    EXPECT_EQ(form.highlight, 9);
    EXPECT_EQ(WindowDepth, 1);
    bool shown = false;
    // The box closes by itself without reading a key, so it has to be looked up among the held
    // screens.
    for (const HeldScreen& s : HeldScreens())
        if (s.Shows("Part Number and Data NOT Saved")) {
            shown = true;
            // The box spans columns 21 to 60, which leaves 38 inside the borders. The message has
            // 30 characters, so centring puts (38 - 30) / 2 = 4 blanks before it, and 34 cells are
            // compared.
            EXPECT_EQ(s.Text(21, 15, 1), "╔");
            EXPECT_EQ(s.Text(60, 17, 1), "╝");
            // centred in 38 columns from the box's second column
            EXPECT_EQ(s.Text(22, 16, 34), Justify("Part Number and Data NOT Saved", 38, JustifyMode::Centre));
            // Attribute 0x04 is red on black.
            EXPECT_EQ(s.Attr(30, 16), 0x04);
        }
    EXPECT_TRUE(shown);
    EXPECT_EQ(ErrorBuzzes(form.console), 1);
}

}  // namespace
