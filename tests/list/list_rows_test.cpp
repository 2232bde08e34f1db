// The list frame, the row texts in their three arrangements, and rows drawn at every pan.

#include "list/list_view.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A record whose texts fill their fields to the full width: 16 characters for the number and
// description, 12 for a supplier, 20 for the comment and 5 for the location. The column positions
// expected below rest on that padding.
PartRecord FullRecord() {
    PartRecord r;
    r.PartNumber.Assign("PN-0001         ");
    r.Description.Assign("BIG SPRING 10MM ");
    r.Supplier1.Assign("ACME SUPPLY ");
    r.Supplier2.Assign("BOLTS R US  ");
    r.Comment.Assign("KEEP DRY AND COOL   ");
    r.Cost = Real48::From(12.5);
    r.Price = Real48::From(19.99);
    r.Qty = 42;
    r.MinQty = 5;
    r.LastModified.Assign(" 1-Mar-2026");
    r.Location.Assign("A12  ");
    return r;
}

// Characters first..last (1-based) of a text.
std::string Chars(const std::string& text, int first, int last) {
    // Both ends are included: Chars(text, 24, 30) is substr(23, 7). A first position beyond the
    // end of the text makes substr throw, which is why some tests assert the length before
    // slicing.
    return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// One blank separates neighbouring fields: the description takes 1-16, so the location starts at
// 18 and ends at 22, and the cost starts at 24.
TEST(ListRowText, StandardArrangementPlacesEveryField) {
    const std::string text(ListRowText(FullRecord(), ColumnArrangement::Standard).Text());
    ASSERT_EQ(text.size(), 110u);
    EXPECT_EQ(Chars(text, 1, 16), "BIG SPRING 10MM ");
    EXPECT_EQ(Chars(text, 18, 22), "A12  ");
    EXPECT_EQ(Chars(text, 24, 30), "  12.50");
    EXPECT_EQ(Chars(text, 32, 38), "  19.99");
    EXPECT_EQ(Chars(text, 40, 43), "  42");
    EXPECT_EQ(Chars(text, 45, 48), "   5");
    EXPECT_EQ(Chars(text, 50, 61), "ACME SUPPLY ");
    EXPECT_EQ(Chars(text, 63, 74), "BOLTS R US  ");
    EXPECT_EQ(Chars(text, 76, 95), "KEEP DRY AND COOL   ");
    // The date has 11 characters, so three blanks fill the row up to 110.
    EXPECT_EQ(Chars(text, 97, 110), " 1-Mar-2026   ");
}

// The suppliers are both 12 wide, so swapping them moves nothing else. The comment with its
// separator takes 21 positions, so putting it at 18 pushes the location from 18 to 39 and the
// first supplier from 50 to 71, while the date stays at 97.
TEST(ListRowText, OtherArrangementsMoveTheSearchedFieldLeft) {
    const std::string second(ListRowText(FullRecord(), ColumnArrangement::Supplier2First).Text());
    EXPECT_EQ(Chars(second, 50, 61), "BOLTS R US  ");
    EXPECT_EQ(Chars(second, 63, 74), "ACME SUPPLY ");
    const std::string third(ListRowText(FullRecord(), ColumnArrangement::CommentFirst).Text());
    ASSERT_EQ(third.size(), 110u);
    EXPECT_EQ(Chars(third, 18, 37), "KEEP DRY AND COOL   ");
    EXPECT_EQ(Chars(third, 39, 43), "A12  ");
    EXPECT_EQ(Chars(third, 71, 82), "ACME SUPPLY ");
    EXPECT_EQ(Chars(third, 97, 110), " 1-Mar-2026   ");
}

TEST(ListRowText, MoneyAndQuantitiesAreRightAlignedAndCut) {
    const struct {
        double cost;
        int qty;
        const char* wantCost;
        const char* wantQty;
    } cases[] = {
        {9999.99, 7, "9999.99", "   7"},
        {12345.67, 12345, "12345.6", "1234"},   // only from other software
        {-5, -1, "  -5.00", "  -1"},
        {0, 0, "   0.00", "   0"},
        {123456789, -32768, "1234567", "-327"},
    };
    // Numbers are padded on the left, and when too long they lose characters on the right:
    // 12345.67 needs 8 places and becomes "12345.6", and -32768 becomes "-327". The figure shown
    // is then wrong, but the columns after it stay in place and the row keeps its 110 characters.
    for (const auto& c : cases) {
        PartRecord r = FullRecord();
        r.Cost = Real48::From(c.cost);
        r.Qty = static_cast<std::int16_t>(c.qty);
        r.MinQty = static_cast<std::int16_t>(c.qty);
        const std::string text(ListRowText(r, ColumnArrangement::Standard).Text());
        EXPECT_EQ(Chars(text, 24, 30), c.wantCost) << c.cost;
        EXPECT_EQ(Chars(text, 40, 43), c.wantQty) << c.qty;
        EXPECT_EQ(Chars(text, 45, 48), c.wantQty) << c.qty;
        EXPECT_EQ(text.size(), 110u);
    }
}

// The console is a member, so it already exists when SetUp draws on it, and a new one is made for
// every test.
class ListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        InitScreen();
        DrawListFrame();
    }
    HeadlessConsole console;
};

TEST_F(ListScreen, FrameDividerAndHeading) {
    // The line is 1 + 17 + 1 + 60 + 1 = 80 cells, with the divider in column 19. The loops append
    // whole strings because the box characters take several bytes in UTF-8 and cannot be repeated
    // as a single char.
    EXPECT_EQ(console.Row(3), "╔" + [] { std::string s; for (int i = 2; i < 19; ++i) s += "═"; return s; }() +
                                  "╤" + [] { std::string s; for (int i = 20; i < 80; ++i) s += "═"; return s; }() + "╗");
    EXPECT_EQ(console.Text(1, 24, 1), "╚");
    EXPECT_EQ(console.Text(19, 24, 1), "╧");
    EXPECT_EQ(console.Text(67, 24, 1), "╤");
    EXPECT_EQ(console.Text(67, 25, 1), "│");
    EXPECT_EQ(console.Text(19, 12, 1), "│");
    for (int column : {1, 19, 67, 80}) EXPECT_EQ(console.Attr(column, 24), 0x7F) << column;
    EXPECT_EQ(console.Attr(40, 12), 0x7F);
    EXPECT_EQ(console.Attr(40, 25), 0x7F);
    EXPECT_EQ(console.Text(5, 2, 11), "Part Number");
    EXPECT_EQ(console.Attr(5, 2), 0x71);
    // The list screens write in columns 1-79 only.
    EXPECT_EQ(Console.winX1, 1);
    EXPECT_EQ(Console.winX2, 79);
    EXPECT_EQ(Console.winY1, 1);
    EXPECT_EQ(Console.winY2, 25);
}

TEST_F(ListScreen, RowsAndHeadingPanTogether) {
    const PartRecord record = FullRecord();
    // The full row and heading, written out field by field.
    const std::string row = std::string("BIG SPRING 10MM ") + " " + "A12  " + " " + "  12.50" + " " +
                            "  19.99" + " " + "  42" + " " + "   5" + " " + "ACME SUPPLY " + " " +
                            "BOLTS R US  " + " " + "KEEP DRY AND COOL   " + " " + " 1-Mar-2026" + "   ";
    const std::string heading = std::string("Description      ") + "Loc    " + "$ Cost " + "$ Price  " +
                                "Qty  " + "Min " + "Supplier #1  " + "Supplier #2  " +
                                "Comment .........    " + "Last Modified";
    ASSERT_EQ(row.size(), 110u);
    // The four pan positions, 17 apart. The window shows 58 characters, so 52 shows positions 52
    // to 109 and leaves out only the final blank. The date at position 97 then lands on column 21
    // + 97 - 52 = 66.
    for (int pan : {1, 18, 35, 52}) {
        DrawListRow(record, 1, 4, pan, ColumnArrangement::Standard);
        const auto from = static_cast<std::size_t>(pan - 1);
        // The heading is written one column wider than the row, 59 against 58, so column 79 must
        // come out blank.
        const std::string wantHeading = (heading.substr(from, 58) + std::string(59, ' ')).substr(0, 59);
        EXPECT_EQ(console.Text(21, 2, 59), wantHeading) << pan;
        EXPECT_EQ(console.Text(21, 4, 58), row.substr(from, 58)) << pan;
        EXPECT_EQ(console.Attr(21, 2), 0x71);
        EXPECT_EQ(console.Attr(78, 4), 0x70);
        // Drawing leaves the list's normal attribute current, which later writes may count on.
        EXPECT_EQ(Console.attr, 0x70);
    }
    // At 52 Last Modified stands complete at columns 66-76, its heading at 66-78.
    EXPECT_EQ(console.Text(66, 4, 11), " 1-Mar-2026");
    EXPECT_EQ(console.Text(66, 2, 13), "Last Modified");
    // The frame at column 79-80 and the divider are untouched.
    EXPECT_EQ(console.Text(80, 4, 1), "║");
    EXPECT_EQ(console.Text(19, 4, 1), "│");
    // Rows after the first leave the heading alone.
    DrawListRow(record, 2, 5, 1, ColumnArrangement::Standard);
    // Row 2 was drawn at pan 1 while the heading still stands at pan 52: only a draw of row 1
    // brings the heading along.
    EXPECT_EQ(console.Text(66, 2, 13), "Last Modified");
}

TEST_F(ListScreen, ArrangementThreeHeadingShowsTheCommentSecond) {
    DrawListRow(FullRecord(), 1, 4, 1, ColumnArrangement::CommentFirst);
    EXPECT_EQ(console.Text(21, 2, 38), "Description      Comment .........    ");
    // The comment starts at text position 18, which at pan 1 is column 21 + 17 = 38.
    EXPECT_EQ(console.Text(38, 4, 20), "KEEP DRY AND COOL   ");
}

// Records from other software: short texts, over-long length bytes and control bytes.
TEST_F(ListScreen, ForeignTextsDrawWithinTheirFieldsAndLeaveNothingBehind) {
    // A full row goes first, so that anything the shorter row fails to cover stays visible.
    DrawListRow(FullRecord(), 2, 5, 1, ColumnArrangement::Standard);
    PartRecord shortOne = FullRecord();
    shortOne.Description.Assign("AB");
    shortOne.Location.Assign("");
    shortOne.Supplier1.Assign("X");
    shortOne.LastModified.Assign("");
    DrawListRow(shortOne, 2, 5, 52, ColumnArrangement::Standard);
    const std::string shown = console.Text(21, 5, 58);
    EXPECT_EQ(shown.find("1-Mar"), std::string::npos) << shown;
    // At pan 52, column 60 is text position 91, where a fully padded record still shows the end of
    // its comment. Blanks here mean that short texts are not padded: the later fields move left
    // and the rest of the line is cleared.
    EXPECT_EQ(console.Text(60, 5, 19), std::string(19, ' '));

    PartRecord wild = FullRecord();
    // The length byte is set directly, leaving the 16 stored characters as they were.
    wild.Description.length = 200;   // more than the field holds: only its 16 are read
    wild.Comment.Assign(std::string("BELL\a BS\b CR\r LF\n", 17));
    DrawListRow(wild, 2, 5, 1, ColumnArrangement::CommentFirst);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.Text(21, 5, 16), "BIG SPRING 10MM ");
    // The control bytes must arrive in the cells as characters: \a is at offset 4 of the comment
    // and \b at offset 8. Were they carried out instead, the bell would ring and the text after
    // them would shift.
    EXPECT_EQ(console.Char(38 + 4, 5), 0x07);
    EXPECT_EQ(console.Char(38 + 8, 5), 0x08);
    EXPECT_EQ(console.Text(38, 5, 4), "BELL");
    EXPECT_EQ(console.Text(5, 6, 10), std::string(10, ' '));   // nothing moved down a row
}

}  // namespace
