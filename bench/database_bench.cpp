// The database with the full stock list of 3000 parts (bench_parts.h): loading the
// index, one save, and a cleanup of 300 marked records. Each is timed with the commits
// to disk and, through the benchmark-only switch, without them (the program's own work
// apart from the disk's). The platform is the null one: no terminal, and the chime
// takes no time.

#include "bench_parts.h"
#include "processes.h"

#include "database/cleanup.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "database/save_part.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory with PARTFILE.DB, opened as start-up opens it.
struct Stock {
    std::filesystem::path dir;
    explicit Stock(const std::string& bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brantok-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::filesystem::current_path(dir);
        WriteFile("PARTFILE.DB", bytes);
        ResetProgramState();
        UseNullPlatform();
        InitScreen();
        ReservePartIndex();
        DosAssign(DatabaseFile, "PARTFILE.DB");
        DatabasePath = "PARTFILE.DB";
        DosReset(DatabaseFile, PartRecordSize);
        LoadIndex(false);
        FreeSpace = 1000000000;
    }
    ~Stock() {
        ResetProgramState();
        std::filesystem::current_path(dir.parent_path());
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadIndex(benchmark::State& state) {
    Stock stock(bench::StockFileBytes());
    for (auto _ : state) {
        LoadIndex(state.range(0) != 0);
        benchmark::DoNotOptimize(PartCount);
    }
    state.SetLabel(state.range(0) ? "with the progress box" : "without the box");
}
BENCHMARK(BM_LoadIndex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One save of a changed existing part: write, commit by closing and re-opening, re-sort,
// find and the confirmation box.
void BM_SavePart(benchmark::State& state) {
    Stock stock(bench::StockFileBytes());
    DosSkipCommitsForBench(state.range(0) == 0);
    int round = 0;
    for (auto _ : state) {
        std::int16_t position = 0;
        if (!FindPart("PN-04702        ", position)) state.SkipWithError("the part to save is not in the list");
        CurrentPart.Qty = static_cast<std::int16_t>(++round % 100);
        benchmark::DoNotOptimize(SavePart(position));
    }
    DosSkipCommitsForBench(false);
    state.SetLabel(state.range(0) ? "with commits" : "without commits");
}
BENCHMARK(BM_SavePart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CleanUpDatabase(benchmark::State& state) {
    const std::string bytes = bench::StockFileBytes(bench::StockParts, 10);   // 300 marked
    Stock stock(bytes);
    DosSkipCommitsForBench(state.range(0) == 0);
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile("PARTFILE.DB", bytes);
        LoadIndex(false);
        FreeSpace = 1000000000;
        state.ResumeTiming();
        CleanUpDatabase();
        if (PartCount != 2700) state.SkipWithError("the cleanup did not remove 300 records");
    }
    DosSkipCommitsForBench(false);
    state.SetLabel(state.range(0) ? "with commits" : "without commits");
}
// Wall time: the commits are waits on the disk, not CPU.
BENCHMARK(BM_CleanUpDatabase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick of the cleanup: a copy of the same file beside it and its commit to
// disk, `cp` and then `sync` on the copy, each a whole process.
void BM_CopyAndSyncProcesses(benchmark::State& state) {
    const std::string bytes = bench::StockFileBytes(bench::StockParts, 10);
    Stock stock(bytes);
    for (auto _ : state) {
        if (!bench::RunProcess({"cp", "PARTFILE.DB", "copy.db"}) || !bench::RunProcess({"sync", "copy.db"}))
            state.SkipWithError("cp or sync failed");
    }
}
BENCHMARK(BM_CopyAndSyncProcesses)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
