// Reading a run of records where they lie: the same bytes DosRead gives, from memory or
// from the disk, stopping at the end, at `most`, and at a read that fails.

#include "platform/files/dos.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The records handed over from `from` on (most of them), and what the reading returned.
struct HandedOver {
    std::vector<std::string> records;
    std::int64_t returned = 0;
    std::string last;   // what was copied out as the last record ("----" when nothing was)
};

HandedOver ReadEachFrom(RecordFile& f, std::int64_t from, std::int64_t most) {
    HandedOver run;
    auto visit = [&run](const char* bytes, std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) run.records.emplace_back(bytes + 4 * k, 4);
    };
    DosSeek(f, from);
    char last[4] = {'-', '-', '-', '-'};
    run.returned = DosReadEach(f, most, visit, last);
    run.last.assign(last, 4);
    return run;
}

}  // namespace

TEST(DosReadEach, HandsOverWhatDosReadWouldRead) {
    struct Case {
        const char* what;
        std::string file;
        int scatteredFirst;   // reads out of order before, to take the whole file into memory
        std::int64_t from, most;
        std::vector<std::string> expected;
    } cases[] = {
        {"from the start, in order", "aaaabbbbcccc", 0, 0, 10, {"aaaa", "bbbb", "cccc"}},
        {"up to most", "aaaabbbbcccc", 0, 0, 2, {"aaaa", "bbbb"}},
        {"a torn last record is not one", "aaaabbbbcc", 0, 0, 10, {"aaaa", "bbbb"}},
        {"from the middle, out of order (the disk)", "aaaabbbbcccc", 0, 1, 10, {"bbbb", "cccc"}},
        {"from the file held whole", "aaaabbbbcccc", ScatteredReadsBeforeImage, 1, 10, {"bbbb", "cccc"}},
        {"at the end", "aaaa", 0, 1, 10, {}},
        {"an empty file", "", 0, 0, 10, {}},
    };
    // With a test's fault hook the records come one a visit; without one, in runs.
    for (const bool faultHook : {true, false})
        for (const Case& c : cases) {
            HeadlessConsole console;
            if (!faultHook) Platform.FileFault = nullptr;
            const std::string what = std::string(c.what) + (faultHook ? "" : ", in runs");
            TempDir dir;
            WriteFileBytes(dir.File("DATA.DB"), c.file);
            RecordFile f;
            DosAssign(f, "DATA.DB");
            DosReset(f, 4);
            char buffer[4];
            for (int i = 0; i < c.scatteredFirst; ++i) {
                DosSeek(f, i % 2 == 0 ? 2 : 0);
                DosRead(f, buffer);
            }
            ASSERT_EQ(f.imaged, c.scatteredFirst > 0) << what;
            const HandedOver run = ReadEachFrom(f, c.from, c.most);
            EXPECT_EQ(DosIoResult(), DosError::None) << what;
            EXPECT_EQ(run.records, c.expected) << what;
            EXPECT_EQ(run.returned, static_cast<std::int64_t>(c.expected.size())) << what;
            EXPECT_EQ(f.position, c.from + run.returned) << what;
            EXPECT_EQ(run.last, c.expected.empty() ? "----" : c.expected.back()) << what;
            DosClose(f);
        }
}

// A read that fails stops the run at its record, with the error pending; the run begun
// again there gives the rest.
TEST(DosReadEach, AFailedReadStopsAtItsRecord) {
    HeadlessConsole console;
    TempDir dir;
    WriteFileBytes(dir.File("DATA.DB"), "aaaabbbbccccdddd");
    RecordFile f;
    DosAssign(f, "DATA.DB");
    DosReset(f, 4);
    FailOnce(console, FileOp::Read, 3, DosError::ReadFault);
    const HandedOver first = ReadEachFrom(f, 0, 10);
    EXPECT_EQ(first.records, (std::vector<std::string>{"aaaa", "bbbb"}));
    EXPECT_EQ(first.returned, 2);
    EXPECT_EQ(first.last, "bbbb") << "the last record handed over before the failure";
    EXPECT_EQ(DosIoResult(), DosError::ReadFault);
    EXPECT_EQ(f.position, 2);
    const HandedOver rest = ReadEachFrom(f, f.position, 10);
    EXPECT_EQ(DosIoResult(), DosError::None);
    EXPECT_EQ(rest.records, (std::vector<std::string>{"cccc", "dddd"}));
    DosClose(f);
}
