// The Master Parts File of the full stock list (3000 parts, bench_parts.h): writing the
// print file, copying it to a file printer, and the whole run as the report menu starts
// it.
//
// The files lie on a memory file system (/dev/shm) where there is one, so that the
// figures leave out the disk's commit; BRANTOK_BENCH_DIR names another directory.

#include "bench_parts.h"
#include "processes.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/platform.h"
#include "platform/print/printer.h"
#include "reports/print_layout.h"
#include "reports/print_run.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh directory holding PARTFILE.DB with the stock list of n parts (bench_parts.h),
// made current and opened as at start-up.
fs::path OpenBenchDatabase(int n) {
    const char* env = std::getenv("BRANTOK_BENCH_DIR");
    fs::path base = env ? fs::path(env) : (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const fs::path dir = base / ("brantok-reports-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    bench::WriteStockFile("PARTFILE.DB", n, 50);   // one part in fifty marked deleted
    ResetProgramState();
    UseNullPlatform();   // no terminal; every key read is Enter, nothing is ever waiting
    ReservePartIndex();
    if (!OpenDatabase("")) std::abort();
    LoadIndex(false);
    return dir;
}

void Finish(const fs::path& dir) {
    ResetProgramState();
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
}

// The print file of the Master Parts File, written as PrintList writes it.
void WriteMasterPartsFile(TextFile& file) {
    DosAssign(file, "MASTER.LST");
    DosRewrite(file);
    ReportTotals totals;
    std::int16_t page = 1;
    std::int16_t line = 1;
    WritePageHeader(file, "MASTER.LST", page, line);
    for (int i = 0; i < PartCount; ++i) {
        if (line > RecordsPerPage) WritePageHeader(file, "MASTER.LST", page, line);
        ReadRecord(PartIndex[i].RecordNo);
        WritePartLine(file, CurrentPart);
        ++line;
        AddToReportTotals(totals, CurrentPart);
    }
    totals.recordsOutput = PartCount;
    WritePageHeader(file, "MASTER.LST", page, line);
    totals.pages = static_cast<std::int16_t>(page - 1);
    WriteReportSummary(file, totals);
}

void BM_WriteMasterPartsFile(benchmark::State& state) {
    const fs::path dir = OpenBenchDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TextFile file;
        WriteMasterPartsFile(file);
        DosClose(file);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "MASTER.LST"));
    Finish(dir);
}
BENCHMARK(BM_WriteMasterPartsFile)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_SendToFilePrinter(benchmark::State& state) {
    const fs::path dir = OpenBenchDatabase(static_cast<int>(state.range(0)));
    TextFile file;
    WriteMasterPartsFile(file);
    DosClose(file);
    SetPrinterDestinationForTest((dir / "printer.out").string());
    for (auto _ : state) {
        fs::remove(dir / "printer.out");
        SendToPrinter(file);
    }
    DosClose(file);
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "printer.out"));
    Finish(dir);
}
BENCHMARK(BM_SendToFilePrinter)->Arg(3000)->Unit(benchmark::kMillisecond);

// The whole run from the report menu's entry: window, file, summary, printing.
void BM_PrintListMasterPartsFile(benchmark::State& state) {
    const fs::path dir = OpenBenchDatabase(static_cast<int>(state.range(0)));
    SetPrinterDestinationForTest((dir / "printer.out").string());
    for (auto _ : state) {
        fs::remove(dir / "printer.out");
        PrintList(PartIndex, PartCount, true, "MASTER.LST");
    }
    Finish(dir);
}
BENCHMARK(BM_PrintListMasterPartsFile)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The yardstick of the Master Parts File: `cp` of a file of its size, a whole process.
void BM_CopyProcessOfTheSameSize(benchmark::State& state) {
    const fs::path dir = OpenBenchDatabase(static_cast<int>(state.range(0)));
    TextFile file;
    WriteMasterPartsFile(file);
    DosClose(file);
    fs::rename(dir / "MASTER.LST", dir / "same-size.txt");
    for (auto _ : state) {
        if (!bench::RunProcess({"cp", "same-size.txt", "copy.txt"})) state.SkipWithError("cp failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "copy.txt"));
    Finish(dir);
}
BENCHMARK(BM_CopyProcessOfTheSameSize)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
