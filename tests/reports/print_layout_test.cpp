// The lines of a print file: page line, heading, rule, part lines and totals page, and
// how a report's figures are gathered.

#include "reports/print_layout.h"
#include "report_fixture.h"
#include "screen/text.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// 1-based column of text in line.
int ColumnOf(const std::string& line, const std::string& text) {
    const std::size_t at = line.find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

TEST(PrintLayout, PageLineHeadingAndRule) {
    HeadlessConsole console;
    console.day = 5;
    console.month = 1;
    EXPECT_EQ(PageLine("MASTER.LST", 1), "\x12   Page 1      MASTER.LST     ---     5-Jan-2026\n\r");
    EXPECT_EQ(PageLine("C:\\STOCK\\TOTALS.LST", 12),
              "\x12   Page 12      C:\\STOCK\\TOTALS.LST     ---     5-Jan-2026\n\r");

    const std::string heading = ColumnHeading();
    ASSERT_EQ(heading.size(), 130u);
    EXPECT_EQ(heading[0], '\x0F');
    const std::string h = heading.substr(1);
    EXPECT_EQ(ColumnOf(h, "PART NUMBER"), 4);
    EXPECT_EQ(ColumnOf(h, "Loc"), 38);
    EXPECT_EQ(ColumnOf(h, "$ Cost") + 5, 50);
    EXPECT_EQ(ColumnOf(h, "$ Price") + 6, 58);
    EXPECT_EQ(ColumnOf(h, "Qty") + 2, 63);
    EXPECT_EQ(ColumnOf(h, "Min") + 2, 68);
    EXPECT_EQ(ColumnOf(h, "Supplier #1"), 70);
    EXPECT_EQ(ColumnOf(h, "Supplier #2"), 83);
    EXPECT_EQ(ColumnOf(h, "Comment"), 96);
    EXPECT_EQ(ColumnOf(h, "Last Modified"), 117);

    EXPECT_EQ(HeadingRule(), "   " + std::string(126, '-'));
}

TEST(PrintLayout, PartLineColumnsStandUnderTheirHeadings) {
    HeadlessConsole console;
    const PartRecord part = Part("G-050", "Gear 40 teeth", 12.5, 29.99, 3, 1, "15-Jan-2026", "D4",
                                     "GEARWORKS", "ACME", "BRASS");
    const std::string line = PartLine(part);
    ASSERT_EQ(line.size(), 127u);
    EXPECT_EQ(line.substr(0, 3), "   ");
    EXPECT_EQ(line.substr(3, 16), "G-050           ");
    EXPECT_EQ(line.substr(20, 16), "GEAR 40 TEETH   ");
    EXPECT_EQ(line.substr(37, 5), "D4   ");
    EXPECT_EQ(line.substr(43, 7), "  12.50");
    EXPECT_EQ(line.substr(51, 7), "  29.99");
    EXPECT_EQ(line.substr(59, 4), "   3");
    EXPECT_EQ(line.substr(64, 4), "   1");
    EXPECT_EQ(line.substr(69, 12), "GEARWORKS   ");
    EXPECT_EQ(line.substr(82, 12), "ACME        ");
    EXPECT_EQ(line.substr(95, 20), "BRASS               ");
    EXPECT_EQ(line.substr(116), "15-Jan-2026");
    for (int column : {20, 37, 43, 51, 59, 64, 69, 82, 95, 116}) EXPECT_EQ(line[column - 1], ' ') << column;
}

TEST(PrintLayout, PartLineEdgeValues) {
    HeadlessConsole console;
    // A part marked deleted ends at column 119.
    PartRecord deleted = Part("N-150", "Nut", 0.04, 0.12, 3, 10, "<D>");
    EXPECT_EQ(PartLine(deleted).size(), 119u);
    EXPECT_EQ(PartLine(deleted).substr(116), "<D>");

    // The editor's largest values fill their columns; wider ones (from a file made
    // elsewhere) take 8 characters for money and are cut to 4 for quantities.
    PartRecord wide = Part("X", "", 9999.99, 99999.99, 9999, -32768, " 1-Mar-2026");
    std::string line = PartLine(wide);
    EXPECT_EQ(line.substr(43, 7), "9999.99");
    EXPECT_EQ(line.substr(51, 8), "99999.99");
    EXPECT_EQ(line.substr(60, 4), "9999");
    EXPECT_EQ(line.substr(65, 4), "-327");
    EXPECT_EQ(line.size(), 128u);

    // Rounded to two decimals.
    PartRecord rounded = Part("R", "", 0.125, 2.999, 0, 0);
    line = PartLine(rounded);
    EXPECT_EQ(line.substr(51, 7), "   3.00");

    // Texts shorter than their fields (a file from elsewhere) keep the columns.
    PartRecord shortTexts = Part("S", "D", 1, 1, 1, 1);
    shortTexts.PartNumber.Assign("S");
    shortTexts.Description.Assign("D");
    shortTexts.Comment.Assign("");
    line = PartLine(shortTexts);
    EXPECT_EQ(line.size(), 127u);
    EXPECT_EQ(line.substr(3, 17), "S                ");
    EXPECT_EQ(line.substr(116), " 1-Mar-2026");
}

// The part line writes its figures itself; they are the money and integer formatter's
// own, near half a cent, at zero's sign and beyond a million included.
TEST(PrintLayout, PartLineFiguresAreTheFormattersOwn) {
    HeadlessConsole console;
    std::vector<double> values = {0.0, -0.0, 0.004, 0.005, 0.015, 0.125, 0.135, 2.675, -2.675, -0.001, -0.005,
                                  1.005, 9999.99, 99999.99, 999999.99, 999999.995, 1e6, -1e6, 1234567.891, 1e20};
    std::mt19937 random(5);
    for (int k = 0; k < 20000; ++k) {
        const double cents = static_cast<double>(random() % 2000000) - 1000000.0;
        const double offsets[] = {0, 0.5, 0.4999999, 0.5000001, 1e-9};
        values.push_back((cents + offsets[k % 5]) / 100);
    }
    const std::int16_t quantities[] = {-32768, -1000, -1, 0, 7, 9999, 10000, 32767};
    int n = 0;
    for (const double v : values) {
        const std::int16_t q = quantities[n++ % 8];
        const PartRecord part = Part("M", "", v, v, q, q);
        const std::string money = FormatFixed(part.Cost.Value(), 7, 2);
        const std::string quantity = FormatInt(q, 4).substr(0, 4);
        const std::string expected = money + ' ' + money + ' ' + quantity + ' ' + quantity + ' ';
        ASSERT_EQ(PartLine(part).substr(43, expected.size()), expected) << v;
    }
}

TEST(PrintLayout, TotalsPageLinesBreakWithLfAlone) {
    ReportTotals t;
    t.recordsOutput = 10;
    t.partsToCleanUp = 2;
    t.pages = 2;
    t.databaseSize = 10;
    t.costOfStock = Real48::From(37.5);
    t.priceOfStock = Real48::From(123456.789);
    EXPECT_EQ(SummaryLine1(t),
              "\x12\n\n\n   Summary .....\n   Total Part Numbers   : 10\n"
              "   Parts to Cleanup     : 2\n   Total Pages          : 2");
    EXPECT_EQ(SummaryLine2(t), "   Database Filesize    : 1150 Bytes");
    EXPECT_EQ(SummaryLine3(t),
              "   Total Cost of Stock  : $   37.50\n   Total Price of Stock : $123456.79\n\x0C\x12");
}

TEST(PrintLayout, TotalsCountDeletedPartsAndAddTheRestInTheMoneyType) {
    HeadlessConsole console;
    ReportTotals t;
    AddToReportTotals(t, Part("A", "", 12.5, 20, 3, 1));            // 37.50 and 60.00
    AddToReportTotals(t, Part("B", "", 5, 5, 0, 1));                // quantity 0 adds nothing
    AddToReportTotals(t, Part("C", "", 100, 100, 7, 1, "<D>"));     // deleted: counted only
    PartRecord marked = Part("D", "", 100, 100, 7, 1);
    marked.LastModified.Assign("<D>XYZ");                               // begins with the mark
    AddToReportTotals(t, marked);
    EXPECT_EQ(t.partsToCleanUp, 2);
    EXPECT_EQ(t.costOfStock.Value(), 37.5);
    EXPECT_EQ(t.priceOfStock.Value(), 60.0);

    // Each running sum is a Real48: adding 0.1 ten times gives the Real48 sums' result,
    // which shows as 1.00.
    ReportTotals tenths;
    for (int i = 0; i < 10; ++i) AddToReportTotals(tenths, Part("T", "", 0.1, 0.1, 1, 1));
    Real48 expected;
    for (int i = 0; i < 10; ++i) expected = Real48::From(expected.Value() + Real48::From(0.1).Value());
    EXPECT_EQ(tenths.costOfStock, expected);
    EXPECT_EQ(FormatFixed(tenths.costOfStock.Value(), 8, 2), "    1.00");
}
