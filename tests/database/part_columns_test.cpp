// The columns of the stock list's CSV form: money written with the fewest digits that give
// back its six bytes, code page 437 in UTF-8 both ways, and what the import refuses.

#include "database/part_columns.h"
#include "platform/console/cp437.h"
#include "support/database_fixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Zero takes the default value instead of a conversion, so that it compares equal to the cost of a
// record whose money was never set.
Real48 Money(double value) { return value == 0.0 ? Real48{} : Real48::From(value); }

// The money text read back as the import reads it.
Real48 ReadBack(const std::string& text) {
    // The text goes through PutColumn itself, with a decimal point (false), so the round trip
    // covers the real import. The check is an EXPECT because a fatal one cannot be used in a
    // function that returns a value.
    PartRecord r = BlankRecord();
    std::string fault;
    EXPECT_TRUE(PutColumn(r, ColumnCost, text, false, fault)) << text << ": " << fault;
    return r.Cost;
}

// Most cents have no exact binary form, so the text is the shortest decimal that converts to the
// same bytes. Trailing zeros and an idle point go: 12.5 is not written "12.50", nor 1000 with a
// point.
TEST(MoneyCsvText, TheFewestDigitsThatGiveBackTheBytes) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {0.1, "0.1"}, {12.5, "12.5"}, {0.25, "0.25"}, {9999.99, "9999.99"}, {1000, "1000"}, {0.01, "0.01"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(MoneyCsvText(Money(value)), text) << value;
}

TEST(MoneyCsvText, EveryValueTheFormCanHoldComesBackToItsBytes) {
    // Every cent value (the form's two decimals), and values with more digits.
    std::mt19937 random(7);
    // The upper bound is not part of the distribution's range, which is why 9999.99 is also added
    // by hand. The fixed seed gives the same values on every run.
    std::uniform_real_distribution<double> anywhere(0.0, 9999.99);
    std::vector<double> values;
    // Steps of 13 cents from 0 give 76,924 values, and the last is 999999 cents, or 9999.99.
    for (int cents = 0; cents <= 999999; cents += 13) values.push_back(cents / 100.0);
    for (int i = 0; i < 20000; ++i) values.push_back(anywhere(random));
    values.push_back(9999.99);
    for (const double v : values) {
        const Real48 money = Money(v);
        const std::string text = MoneyCsvText(money);
        ASSERT_EQ(ReadBack(text), money) << v << " written as " << text;
        // No shorter text would do: one decimal fewer gives other bytes.
        const std::size_t dot = text.find('.');
        // A text without a point has no decimal to lose, so the check for a shorter form does not
        // apply to it.
        if (dot != std::string::npos) {
            char shorter[64];
            // The text has size - dot - 1 decimals, so this asks for one fewer. For "0.25" that is
            // 4 - 1 - 2 = 1 and gives "0.2", whose bytes differ from those of 0.25.
            std::snprintf(shorter, sizeof shorter, "%.*f", static_cast<int>(text.size() - dot - 2), money.Value());
            double near = 0;
            std::from_chars(shorter, shorter + std::strlen(shorter), near);
            EXPECT_NE(Money(near), money) << text << " could be " << shorter;
        }
    }
}

// Sums the import refuses, which a database from elsewhere may hold: below nothing, and
// around the largest that are written as whole cents, the text still gives the bytes back.
TEST(MoneyCsvText, SumsOutsideTheFormsRangeComeBackToo) {
    for (const double v : {-0.01, -12.5, -9999.99, 999999999.99, 999999999.994, 1e9, 1e9 + 0.25, 123456789012.5, -1e12}) {
        const Real48 money = Money(v);
        const std::string text = MoneyCsvText(money);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(Money(back), money) << v << " written as " << text;
    }
    EXPECT_EQ(MoneyCsvText(Money(-12.5)), "-12.5");
}

// Each character is stored, written as UTF-8 and imported again, and must return to the same byte.
TEST(PartColumns, EveryCodePage437CharacterGoesOutAndBack) {
    // Letters a-z are stored upper-cased, so they are left out; the blank is the padding.
    std::string all;
    // Without code 0, the blank and the 26 small letters, 228 characters remain. They go through
    // in chunks of 20, the last one holding 8.
    for (int c = 1; c < 256; ++c)
        if (c != ' ' && !(c >= 'a' && c <= 'z')) all += static_cast<char>(c);
    for (std::size_t at = 0; at < all.size(); at += 20) {
        const std::string chunk = all.substr(at, 20);
        PartRecord r = BlankRecord();
        r.Comment.Assign(chunk);
        const std::string utf8 = ColumnText(r, ColumnComment);
        // Codes 1 to 31 and 127 have pictures in code page 437, such as the smiling face for 1,
        // and go out as those Unicode characters. Raw control bytes would break up the lines of a
        // CSV file.
        for (const char c : utf8) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "raw control byte";
        PartRecord back = BlankRecord();
        std::string fault;
        ASSERT_TRUE(PutColumn(back, ColumnComment, utf8, false, fault)) << fault;
        std::string stored = back.Comment.Str();
        // The stored comment is padded with blanks, so only the part as long as the chunk is
        // compared.
        EXPECT_EQ(stored.substr(0, chunk.size()), chunk);
    }
}

TEST(PartColumns, ValuesAreStoredAsTheFormStoresThem) {
    PartRecord r = BlankRecord();
    std::string fault;
    // Leading blanks go, letters become capitals and the number is padded to its full 16
    // characters, as StoredNumber gives it. An unpadded number would not be found by a search.
    ASSERT_TRUE(PutColumn(r, ColumnPartNumber, "  bolt-m6", false, fault));
    EXPECT_EQ(r.PartNumber.Str(), StoredNumber("BOLT-M6"));
    ASSERT_TRUE(PutColumn(r, ColumnDescription, "hex bolt é", false, fault));
    // The small é arrives as two UTF-8 bytes and is stored as the single byte 0x82. Only a to z
    // are raised to capitals, so it stays small.
    EXPECT_EQ(r.Description.Str(), "HEX BOLT \x82      ");
    // The true lets a comma stand for the decimal point; with false the same "12,5" is a fault in
    // the next test.
    ASSERT_TRUE(PutColumn(r, ColumnCost, "12,5", true, fault));
    EXPECT_EQ(r.Cost, Money(12.5));
    ASSERT_TRUE(PutColumn(r, ColumnPrice, ".75", false, fault));
    EXPECT_EQ(r.Price, Money(0.75));
    ASSERT_TRUE(PutColumn(r, ColumnQty, " 42 ", false, fault));
    EXPECT_EQ(r.Qty, 42);
    // An empty quantity is accepted and means 0.
    ASSERT_TRUE(PutColumn(r, ColumnMinQty, "", false, fault));
    EXPECT_EQ(r.MinQty, 0);
}

TEST(PartColumns, WhatCannotBeStoredIsAFault) {
    struct Case {
        int column;
        const char* value;
        bool decimalComma;
        const char* fault;
    };
    const Case cases[] = {
        {ColumnPartNumber, "12345678901234567", false, "longer than 16 characters"},
        {ColumnLocation, "ABCDEF", false, "longer than 5 characters"},
        {ColumnComment, "price \xE2\x82\xAC", false, "a character code page 437 has not (U+20AC)"},
        {ColumnComment, "bad \xFF byte", false, "a byte that is not UTF-8"},
        {ColumnQty, "12a", false, "not a whole number"},
        {ColumnQty, "1.5", false, "not a whole number"},
        {ColumnQty, "10000", false, "outside 0 to 9999"},
        {ColumnMinQty, "-1", false, "outside 0 to 9999"},
        {ColumnCost, "abc", false, "not a number"},
        {ColumnCost, "12,5", false, "not a number"},   // a comma only with semicolons
        {ColumnPrice, "10000", false, "outside 0.00 to 9999.99"},
        {ColumnPrice, "-0,5", true, "outside 0.00 to 9999.99"},
        {ColumnLastModified, "123456789012", false, "longer than 11 characters"},
        {ColumnDeleted, "no", false, "neither \"yes\" nor empty"},
    };
    // The form of a value is judged apart from its range: "1.5" is no whole number, while "10000"
    // is one but lies above 9999. The texts are compared in full, because the fault names the
    // limit or the character.
    for (const Case& c : cases) {
        PartRecord r = BlankRecord();
        std::string fault;
        EXPECT_FALSE(PutColumn(r, c.column, c.value, c.decimalComma, fault)) << c.value;
        EXPECT_EQ(fault, c.fault) << c.value;
    }
}

}  // namespace

TEST(PartColumns, TextsThatASpreadsheetWouldRunAreEscapedAndReadBackExactly) {
    struct Case {
        std::string stored, written;
    };
    const Case cases[] = {
        {"=1+1", "'=1+1"}, {"+2", "'+2"}, {"-3", "'-3"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"'QUOTED", "''QUOTED"}, {"''", "'''"}, {"A=B", "A=B"}, {"PLAIN", "PLAIN"}, {"", ""},
    };
    for (const Case& c : cases) {
        PartRecord r = BlankRecord();
        std::string fault;
        // A text as the form stores it, read back from what the export writes.
        ASSERT_TRUE(PutColumn(r, ColumnDescription, c.written, false, fault)) << c.written << ": " << fault;
        EXPECT_EQ(ColumnText(r, ColumnDescription), c.written) << c.stored;
        EXPECT_EQ(WithoutFormulaEscape(c.written), c.stored);
    }
    for (const char* raw : {"\t", "\r"}) EXPECT_EQ(FormulaSafe(std::string(raw) + "x"), std::string("'") + raw + "x");
    // Numbers are never escaped: a negative quantity stays a number.
    PartRecord r = BlankRecord();
    r.Qty = -5;
    EXPECT_EQ(ColumnText(r, ColumnQty), "-5");
    std::string fault;
    EXPECT_FALSE(PutColumn(r, ColumnQty, "'5", false, fault)) << "an apostrophe is no part of a number";
}
