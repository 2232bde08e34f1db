// A report prints the database as it stood at the report's start: another run's save
// while the report is being written does not reach it (nor tears it); the next report
// has it.

#include "database/part_index.h"
#include "platform/print/printer.h"
#include "reports/print_run.h"
#include "report_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The other run: at the nth record read from now on, it saves part record 0 anew.
int readsUntilSave = 0;
std::string savedBytes;
std::string databasePath;

DosError SaveDuringTheReport(FileOp op, const char*) {
    if (op == FileOp::Read && readsUntilSave > 0 && --readsUntilSave == 0) {
        const int fd = open(databasePath.c_str(), O_WRONLY);
        if (fd >= 0) {
            (void)!pwrite(fd, savedBytes.data(), savedBytes.size(), 0);
            close(fd);
        }
    }
    return DosError::None;
}

TEST(ReportSnapshot, AnotherRunsSaveDuringAReportReachesOnlyTheNextReport) {
    HeadlessConsole console;
    TempDir dir;
    std::vector<PartRecord> parts = NumberedParts(30);
    OpenFixtureDatabase(parts);
    SetPrinterDestinationForTest(dir.File("printer.out"));
    PartRecord changed = parts[0];
    changed.Description.Assign("MOVED ELSEWHERE");
    savedBytes = Bytes({changed});
    databasePath = dir.File("PARTFILE.DB");

    // Master Parts File and Totals Summary alike: the save comes after the first few
    // records were read, before record 0's own turn in part-number order or after it.
    for (int reads : {1, 5, 29}) {
        WriteDatabase(databasePath, parts);
        readsUntilSave = reads;
        console.fileFault = SaveDuringTheReport;
        TypeForWait(console, {Enter});
        PrintList(PartIndex, PartCount, true, "MASTER.LST");
        EXPECT_EQ(FileBytes(dir.File("MASTER.LST")).find("MOVED ELSEWHERE"), std::string::npos) << reads;
        EXPECT_EQ(readsUntilSave, 0) << "the other run saved during the report";

        console.fileFault = nullptr;
        TypeForWait(console, {Enter});
        PrintList(PartIndex, PartCount, true, "MASTER.LST");
        EXPECT_NE(FileBytes(dir.File("MASTER.LST")).find("MOVED ELSEWHERE"), std::string::npos) << reads;
    }
}

}  // namespace
