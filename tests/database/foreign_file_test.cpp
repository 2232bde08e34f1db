// Which files are plainly not a stock database: texts, another program's database and
// documents are; real databases with a damaged record, blank-numbered rows or a torn
// last record are not.

#include "database/foreign_file.h"
#include "database/part_record.h"
#include "support/database_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Fixture(const std::string& name) {
    // Beside this test: a file of another program's database and a PDF.
    std::ifstream in(std::string(BRANTOK_GOLDEN_DIR) + "/../database/foreign/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Records(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        const RecordBytes r = EncodeRecord(MakePart("P" + std::to_string(1000 + i)));
        bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    return bytes;
}

}  // namespace

TEST(LooksForeign, TextsOtherDatabasesAndDocumentsAreForeignRealDatabasesAreNot) {
    const std::string sqlite = Fixture("two_rows.sqlite");   // two rows: mostly zero bytes
    ASSERT_EQ(sqlite.size(), 8192u);
    const std::string pdf = Fixture("report.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " of a README, as any text file has.\n";

    std::string damaged = Records(10);
    damaged[3 * PartRecordSize] = static_cast<char>(200);           // a part number's length byte
    damaged[5 * PartRecordSize + 17] = static_cast<char>(99);      // a description's
    std::string blankNumbers = Records(10);
    for (const int n : {1, 4, 7, 8}) {                              // four of ten blank-numbered
        blankNumbers[n * PartRecordSize] = 3;
        blankNumbers.replace(n * PartRecordSize + 1, 3, "   ");
    }
    std::string halfBlank = Records(4);
    for (const int n : {0, 2}) halfBlank[n * PartRecordSize] = 0;  // half, not more
    std::string mostBlank = halfBlank;
    mostBlank[3 * PartRecordSize] = 0;
    std::string controlNumber = Records(1);
    controlNumber.replace(1, 3, "\t\r\x7F");
    controlNumber[0] = 3;

    struct Case {
        const char* what;
        std::string bytes;
        bool foreign;
    };
    const Case cases[] = {
        {"a text file", text, true},
        {"an SQLite file of two rows", sqlite, true},
        {"a PDF", pdf, true},
        {"a text shorter than one record", "hello, world\n", true},   // "h" is no length of 16 at most
        {"a line break alone", "\n", true},
        {"zero bytes shorter than a record", std::string(50, '\0'), true},
        {"a number of only control bytes", controlNumber, true},
        {"a database", Records(12), false},
        {"one damaged record", damaged, false},
        {"blank-numbered rows", blankNumbers, false},
        {"exactly half failing", halfBlank, false},
        {"more than half failing", mostBlank, true},
        {"a torn last record", Records(7).substr(0, 7 * PartRecordSize - 40), false},
        {"only a torn record", Records(1).substr(0, 30), false},
        {"an empty file: a new database", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksForeign(c.bytes), c.foreign) << c.what;

    // The file's judge reads only until the rule is decided, and decides as the whole
    // would: these files, and large ones failing in their last half or their first.
    std::string lastHalfBlank = Records(3000);
    std::string firstBlank = lastHalfBlank;
    for (int n = 1500; n < 3000; ++n) lastHalfBlank[n * PartRecordSize] = 0;
    for (int n = 0; n < 1501; ++n) firstBlank[n * PartRecordSize] = 0;
    std::vector<Case> files(std::begin(cases), std::end(cases));
    files.push_back({"the last half failing", lastHalfBlank, false});
    files.push_back({"more than the first half failing", firstBlank, true});
    files.push_back({"a large database", Records(3000), false});
    TempDir dir;
    for (const Case& c : files) {
        WriteFileBytes(dir.File("FILE.DB"), c.bytes);
        EXPECT_EQ(FileLooksForeign(dir.File("FILE.DB")), c.foreign) << c.what;
    }
}
