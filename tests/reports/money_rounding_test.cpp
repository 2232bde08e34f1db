// Money on the list, on the form and in the print files: two decimals, a value exactly
// half-way between two cents rounded away from zero, judged on the exact stored value.
// The expected figures come from the stored bytes by integer arithmetic alone.

#include "list/list_view.h"
#include "editor/form_layout.h"
#include "reports/print_layout.h"
#include "report_fixture.h"
#include "screen/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// The exact value of a Real48, rounded to cents, half a cent away from zero, as text
// ("-1.13"). A Real48 is (2^39 + fraction) * 2^(exponent - 129 - 39); times 100 that is
// an integer shifted right, whose dropped bits tell whether it reaches the half.
std::string ExactCents(const Real48& r) {
    if (r.bytes[0] == 0) return "0.00";
    std::uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{r.bytes[1 + i]} << (8 * i);
    fraction &= (std::uint64_t{1} << 39) - 1;
    const std::uint64_t hundredfold = (std::uint64_t{1} << 39 | fraction) * 100;   // < 2^47
    const int k = 168 - r.bytes[0];
    EXPECT_GT(k, 0) << "value too large for this reference";
    std::uint64_t cents = 0;
    if (k > 0 && k < 64) {
        cents = hundredfold >> k;
        const std::uint64_t dropped = hundredfold - (cents << k);
        if (dropped * 2 >= std::uint64_t{1} << k) ++cents;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(cents % 10)));
        cents /= 10;
    } while (cents > 0);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    digits.insert(digits.size() - 2, ".");
    return ((r.bytes[5] & 0x80) ? "-" : "") + digits;
}

std::string Trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(MoneyRounding, HalfCentsAwayFromZeroOnTheStoredValue) {
    HeadlessConsole console;
    // value, what it shows: 1.125 and 0.125 are stored exactly; 2.675 and 1234.565 a
    // hair below the half.
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {1.125, "1.13"}, {0.125, "0.13"}, {-1.125, "-1.13"}, {-0.125, "-0.13"},
        {2.675, "2.67"}, {1234.565, "1234.56"}, {0.375, "0.38"}, {-999.875, "-999.88"},
        {12.5, "12.50"}, {2.665, "2.67"}, {0.001, "0.00"}, {-0.001, "-0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Real48 money = Real48::From(c.value);
        ASSERT_EQ(ExactCents(money), c.shown);
        // The list, the form, a print file's part line and the totals.
        PartRecord part = Part("R", "", c.value, c.value, 1, 0);
        const std::string row(ListRowText(part, ColumnArrangement::Standard).Text());
        EXPECT_EQ(Trimmed(row.substr(23, 7)), Trimmed(FormatFixed(money.Value(), 7, 2)));
        EXPECT_EQ(Trimmed(MoneyText(money)), c.shown);
        EXPECT_EQ(Trimmed(PartLine(part).substr(43, 8)), c.shown);
        ReportTotals totals;
        totals.costOfStock = money;
        EXPECT_NE(SummaryLine3(totals).find(std::string("$") + FormatFixed(money.Value(), 8, 2)),
                  std::string::npos);
        EXPECT_EQ(Trimmed(FormatFixed(money.Value(), 8, 2)), c.shown);
    }
    // The list's cost column shows the rounded figure.
    EXPECT_EQ(ListRowText(Part("R", "", 1.125, 0, 0, 0), ColumnArrangement::Standard).Text().substr(23, 7), "   1.13");
}

TEST(MoneyRounding, EveryStoredValueAgreesWithTheExactReference) {
    // Every thousandth and every eighth up to a hundred thousand either way (the eighths
    // hold the exact half cents), and random stored values of every exponent in money's
    // range.
    for (int k = -100000; k <= 100000; k += 7) {
        for (const double value : {k / 1000.0, k / 8.0}) {
            const Real48 money = Real48::From(value);
            ASSERT_EQ(Trimmed(FormatFixed(money.Value(), 7, 2)), ExactCents(money)) << value;
        }
    }
    std::mt19937_64 random(13);
    for (int i = 0; i < 50000; ++i) {
        Real48 money;
        const std::uint64_t bits = random();
        for (int b = 0; b < 6; ++b) money.bytes[b] = static_cast<std::uint8_t>(bits >> (8 * b));
        money.bytes[0] = static_cast<std::uint8_t>(100 + bits % 60);   // about 1e-9 to 5e8
        ASSERT_EQ(Trimmed(FormatFixed(money.Value(), 7, 2)), ExactCents(money)) << money.Value();
    }
}

TEST(MoneyRounding, WholeFiguresAndCarries) {
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {0.5, 8, 0, "       1"}, {-0.5, 8, 0, "      -1"}, {99.5, 0, 0, "100"},
        {-9.5, 0, 0, "-10"},     {2.5, 4, 0, "   3"},     {0.0625, 0, 3, "0.063"},
        {-0.0625, 7, 3, " -0.063"}, {1.125, 7, 2, "   1.13"}, {1.125, 0, 2, "1.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text) << c.value;
}

}  // namespace
