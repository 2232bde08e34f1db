// The CSV reader and writer: quoting, line breaks of either kind, the line each record
// starts on, faults, and the separator judged from the header.

#include "database/csv.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(Csv, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* text;
        char separator;
        std::vector<std::pair<int, Fields>> rows;   // line, fields
    };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", ',', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"a,b\nc,d", ',', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", ',', {{1, {"x,y", "say \"hi\""}}}},
        {"a,,\n", ',', {{1, {"a", "", ""}}}},
        {"\"two\r\nlines\",z\r\nnext,1\r\n", ',', {{1, {"two\r\nlines", "z"}}, {3, {"next", "1"}}}},
        {"a;b\n\n\r\nc;\"d;e\"\n", ';', {{1, {"a", "b"}}, {4, {"c", "d;e"}}}},
        {"\"\"\n", ',', {{1, {""}}}},
    };
    for (const Case& c : cases) {
        std::vector<CsvRow> rows;
        int faultLine = -1;
        ASSERT_TRUE(ReadCsv(c.text, c.separator, rows, faultLine)) << c.text;
        ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, c.rows[i].first) << c.text;
            EXPECT_EQ(rows[i].fields, c.rows[i].second) << c.text;
        }
    }
}

TEST(Csv, AFaultIsFoundOnItsLine) {
    const std::pair<const char*, int> cases[] = {
        {"a,b\nc,\"open\nstill open\n", 2},   // never closed: the line it opened on
        {"a,b\nc,d\n\"x\"y,z\n", 3},          // text after the closing quote
    };
    for (const auto& [text, line] : cases) {
        std::vector<CsvRow> rows;
        int faultLine = 0;
        EXPECT_FALSE(ReadCsv(text, ',', rows, faultLine)) << text;
        EXPECT_EQ(faultLine, line) << text;
    }
}

TEST(Csv, WrittenFieldsReadBackAsTheyWere) {
    const Fields fields = {"plain", "with,comma", "with;semicolon", "say \"hi\"", "two\r\nlines", "", " blank "};
    for (const char separator : {',', ';'}) {
        std::vector<CsvRow> rows;
        int faultLine = 0;
        const std::string line = CsvRecord(fields, separator);
        ASSERT_TRUE(line.ends_with("\r\n"));
        ASSERT_TRUE(ReadCsv(line + line, separator, rows, faultLine));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].fields, fields);
        EXPECT_EQ(rows[1].line, 3);   // the first record spans two lines
    }
    // Quotes only where they are needed.
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a;b"), "a;b");
    EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
}

TEST(Csv, TheSeparatorIsJudgedByTheHeader) {
    EXPECT_EQ(GuessSeparator("Part Number;Qty\r\n1,5;2\r\n"), ';');
    EXPECT_EQ(GuessSeparator("Part Number,Qty\n"), ',');
    EXPECT_EQ(GuessSeparator("\"a,b\";c\n"), ';');     // the comma is inside quotes
    EXPECT_EQ(GuessSeparator("Part Number\nx;y\n"), ',');   // a single column
}

}  // namespace
