// Several runs at full speed on one database: each of StressRuns processes adds parts (some
// numbers wanted by every run at once), adjusts quantities, gives parts new numbers and
// marks them deleted, interleaved as the scheduler pleases. Afterwards every part added is
// in the file exactly once, no number is in two records, every quantity is its start plus
// every adjustment made to it, and the journal has one set of lines per save that changed
// something. BRANTOK_STRESS_OPS sets the operations per run (the benchmark's long form).

#include "database/database_lock.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "database/save_part.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int StressRuns = 4;
constexpr int StartParts = 12;
constexpr int StartQty = 5000;

int OpsPerRun() {
    const char* value = std::getenv("BRANTOK_STRESS_OPS");
    return value != nullptr ? std::max(1, std::atoi(value)) : 80;
}

std::int16_t PositionOfRecord(long record) {
    for (std::int16_t i = 0; i < PartCount; ++i)
        if (PartIndex[i].RecordNo == record) return i;
    return -1;
}

// One run's work; what it saved goes to `log` as lines "add NUMBER", "adjust RECORD D",
// "renumber RECORD", "delete RECORD".
void StressRun(int run, const std::string& log) {
    HeadlessConsole console;
    std::vector<Key> enters(20 * OpsPerRun() + 50, Enter);   // every error box is answered
    console.Type(enters);
    LockDatabase("");
    OpenAndLoad(console);
    std::ofstream out(log);
    std::mt19937 random(static_cast<unsigned>(run) * 7919u + 17u);
    for (int k = 0; k < OpsPerRun(); ++k) {
        const int what = static_cast<int>(random() % 10);
        const long record = static_cast<long>(random() % StartParts);
        if (what < 2) {
            // Numbers of this run alone, and numbers every run wants.
            const std::string number = what == 0 ? "R" + std::to_string(run) + "-" + std::to_string(k)
                                                 : "BOTH-" + std::to_string(k % 16);
            CurrentPart = MakePart(number);
            std::int16_t result = -1;
            RunUntilEnd([&] { result = SavePart(PartCount); });
            if (result >= 0) out << "add " << StoredNumber(number) << "\n";
            continue;
        }
        const std::int16_t position = PositionOfRecord(record);
        if (position < 0) continue;
        bool held = false;
        RunUntilEnd([&] { held = TakePartOntoForm(position, 15); });
        if (!held) continue;
        std::string line;
        if (what < 8) {
            const int d = static_cast<int>(random() % 11) - 5;
            if (d == 0) {
                LetPartGo();
                continue;
            }
            CurrentPart.Qty = static_cast<std::int16_t>(CurrentPart.Qty + d);
            line = "adjust " + std::to_string(record) + " " + std::to_string(d);
        } else if (what == 8) {
            CurrentPart.PartNumber.Assign(StoredNumber("N" + std::to_string(run) + "-" + std::to_string(k)));
            line = "renumber " + std::to_string(record);
        } else {
            if (MarkedDeleted(CurrentPart)) {
                LetPartGo();
                continue;
            }
            CurrentPart.LastModified.Assign(DeletedMark);
            line = "delete " + std::to_string(record);
        }
        std::int16_t result = -1;
        RunUntilEnd([&] { result = SavePart(position); });
        LetPartGo();
        if (result >= 0) out << line << "\n";
    }
    out.flush();
    UnlockDatabase();
}

}  // namespace

TEST(SeveralRunsStress, NothingIsLostAndNoNumberIsTwice) {
    HeadlessConsole console;
    TempDir dir;
    std::vector<PartRecord> start;
    for (int i = 0; i < StartParts; ++i)
        start.push_back(MakePart(PartValues{.number = "S" + std::to_string(100 + i), .qty = StartQty}));
    WriteDatabase(dir.File("PARTFILE.DB"), start);

    std::vector<pid_t> runs;
    for (int run = 0; run < StressRuns; ++run) {
        const pid_t pid = fork();
        if (pid == 0) {
            StressRun(run, dir.File("run" + std::to_string(run) + ".log"));
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        runs.push_back(pid);
    }
    for (const pid_t pid : runs) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed";
    }

    std::multiset<std::string> added;
    std::map<long, long> adjusted;
    int adjusts = 0;
    int renumbers = 0;
    int deletes = 0;
    for (int run = 0; run < StressRuns; ++run) {
        std::ifstream in(dir.File("run" + std::to_string(run) + ".log"));
        std::string kind;
        while (in >> kind) {
            if (kind == "add") {
                std::string number;
                in >> std::ws;
                std::getline(in, number);
                added.insert(StoredNumber(number));
            } else if (kind == "adjust") {
                long record = 0;
                long d = 0;
                in >> record >> d;
                adjusted[record] += d;
                ++adjusts;
            } else {
                long record = 0;
                in >> record;
                (kind == "renumber" ? renumbers : deletes) += 1;
            }
        }
    }
    const std::vector<PartRecord> file = ReadDatabase(dir.File("PARTFILE.DB"));
    ASSERT_EQ(file.size(), start.size() + added.size());
    std::set<std::string> numbers;
    for (const PartRecord& r : file)
        EXPECT_TRUE(numbers.insert(r.PartNumber.Str()).second) << "two records hold " << r.PartNumber.Str();
    for (const std::string& number : added) {
        EXPECT_EQ(added.count(number), 1u) << number << " added twice";
        EXPECT_EQ(numbers.count(number), 1u) << number << " not in the file";
    }
    for (int i = 0; i < StartParts; ++i) EXPECT_EQ(file[i].Qty, StartQty + adjusted[i]) << "record " << i;

    // The journal: one line per field changed, so one Qty line per adjustment, one Part
    // Number line per part added or renumbered, one Deleted line per mark.
    std::ifstream journal(dir.File("PARTFILE.JNL"));
    std::string line;
    std::map<std::string, int> lines;
    std::getline(journal, line);   // the header
    while (std::getline(journal, line)) {
        std::stringstream fields(line);
        std::string time, user, action, part, field;
        std::getline(fields, time, ',');
        std::getline(fields, user, ',');
        std::getline(fields, action, ',');
        std::getline(fields, part, ',');
        std::getline(fields, field, ',');
        ++lines[action + " " + field];
    }
    EXPECT_EQ(lines["change Qty"], adjusts);
    EXPECT_EQ(lines["add Part Number"], static_cast<int>(added.size()));
    EXPECT_EQ(lines["change Part Number"], renumbers);
    EXPECT_EQ(lines["delete Deleted"], deletes);
    EXPECT_GT(adjusts + renumbers + deletes, StressRuns * OpsPerRun() / 4) << "the runs did little";
}
