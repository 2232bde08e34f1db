// The EDIT screen and the Sub-List over 3000 parts: the CPU time of a navigation key
// (state change, rows read from the file, screen presented), the bytes a PgDn sends to
// the terminal, and a Description search over the whole database.

#include "browse/edit_screen.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/screen_painter.h"
#include "reports/sub_list.h"
#include "screen/windows.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Parts = 3000;

// ---- A platform with a key script, presenting through the terminal's painter ----

std::vector<std::uint8_t> Script;
std::size_t NextKey = 0;
std::uint64_t Clock = 0;

// The terminal's picture: the painter builds the bytes that would be written.
ShownScreen Shown;
std::string Bytes;
std::size_t BytesSent = 0;   // since the start, over every picture
const PaintStyle Style{true, false, false};

void Present() {
    Bytes.clear();
    PaintScreen(Shown, ScreenPicture{ScreenBuffer, Console.curX, Console.curY, Console.cursorShape},
                Style, Bytes);
    BytesSent += Bytes.size();
    benchmark::DoNotOptimize(Bytes.data());
}
bool KeyPressed() { return NextKey < Script.size(); }
std::size_t SentAtFirstKey = 0;   // BytesSent when the first key was read
std::uint8_t ReadKeyByte() {
    if (NextKey == 0) SentAtFirstKey = BytesSent;
    return NextKey < Script.size() ? Script[NextKey++] : 13;
}
std::uint64_t NowMs() { return Clock; }
void Delay(unsigned ms) { Clock += ms; }
void SoundOn(unsigned) {}
void SoundOff() {}
void Bell() {}
void GetDate(int& y, int& m, int& d) { y = 2026, m = 3, d = 1; }

void UseBenchPlatform() {
    Platform.Present = Present;
    Platform.KeyPressed = KeyPressed;
    Platform.ReadKeyByte = ReadKeyByte;
    Platform.NowMs = NowMs;
    Platform.Delay = Delay;
    Platform.SoundOn = SoundOn;
    Platform.SoundOff = SoundOff;
    Platform.Bell = Bell;
    Platform.GetDate = GetDate;
    Platform.FileFault = nullptr;
}

void AddExtended(std::uint8_t scan) {
    Script.push_back(0);
    Script.push_back(scan);
}

// ---- The database: 3000 parts, one in 20 of them a spring ----

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

void OpenBenchDatabase() {
    const auto dir = std::filesystem::temp_directory_path() / "brantok-browse-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "PARTFILE.DB").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < Parts; ++i) {
            PartRecord r;
            std::string number = "P-";
            number += std::to_string(100000 + (i * 7919) % Parts);
            r.PartNumber.Assign(Padded(number, 16));
            std::string description = i % 20 == 7 ? "SPRING " : "WASHER M";
            description += std::to_string(i);
            r.Description.Assign(Padded(description, 16));
            r.Supplier1.Assign(Padded("ACME SUPPLY", 12));
            r.Supplier2.Assign(Padded("BOLTS R US", 12));
            r.Comment.Assign(Padded("KEEP DRY", 20));
            r.Cost = Real48::From(12.5 + i);
            r.Price = Real48::From(20 + i);
            r.Qty = static_cast<std::int16_t>(i % 50);
            r.MinQty = 5;
            r.LastModified.Assign(" 1-Mar-2026");
            std::string location = "A";
            location += std::to_string(i % 90);
            r.Location.Assign(Padded(location, 5));
            const RecordBytes bytes = EncodeRecord(r);
            out.write(reinterpret_cast<const char*>(bytes.data()), PartRecordSize);
        }
    }
    ResetProgramState();
    UseBenchPlatform();
    InitScreen();
    ReservePartIndex();
    ConTextMode();
    DosAssign(DatabaseFile, path);
    DosReset(DatabaseFile, PartRecordSize);
    LoadIndex(false);
    if (PartCount != Parts) std::abort();
}

// Runs the EDIT screen over `keys` navigation keys (the scan codes given, in turn) and F10.
void RunKeys(const std::vector<std::uint8_t>& scans, int keys) {
    Script.clear();
    NextKey = 0;
    for (int i = 0; i < keys; ++i) AddExtended(scans[static_cast<std::size_t>(i) % scans.size()]);
    AddExtended(68);   // F10
    RunEditScreen();
}

void Navigate(benchmark::State& state, std::vector<std::uint8_t> scans) {
    OpenBenchDatabase();
    constexpr int Keys = 2000;
    for (auto _ : state) RunKeys(scans, Keys);
    state.SetItemsProcessed(state.iterations() * Keys);
    CloseDatabaseFile();
}

void BM_PgDnPgUp(benchmark::State& state) { Navigate(state, {81, 81, 81, 73, 73, 73}); }
void BM_DownUpAcrossPages(benchmark::State& state) {
    std::vector<std::uint8_t> scans(25, 80);
    scans.insert(scans.end(), 25, 72);
    Navigate(state, scans);
}
void BM_HomeEnd(benchmark::State& state) { Navigate(state, {79, 71}); }
void BM_PanRightLeft(benchmark::State& state) { Navigate(state, {77, 77, 77, 75, 75, 75}); }

// The bytes one PgDn sends to the terminal.
void BM_PgDnBytes(benchmark::State& state) {
    OpenBenchDatabase();
    std::size_t perKey = 0;
    for (auto _ : state) {
        Script.clear();
        NextKey = 0;
        AddExtended(81);
        AddExtended(68);
        // The screen as drawn at the start is presented before the first key is read;
        // what the PgDn changed is presented before the F10 is read.
        RunEditScreen();
        perKey = BytesSent - SentAtFirstKey;
    }
    state.counters["bytes"] = static_cast<double>(perKey);
    CloseDatabaseFile();
}

// The Description search over every part, the Sub-List shown and left with Enter.
void BM_DescriptionSearch(benchmark::State& state) {
    OpenBenchDatabase();
    for (auto _ : state) {
        Script.assign(1, 13);
        NextKey = 0;
        benchmark::DoNotOptimize(ShowSubList("SPRING", MatchDescription, 1));
    }
    CloseDatabaseFile();
}

}  // namespace

BENCHMARK(BM_PgDnPgUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownUpAcrossPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRightLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDnBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionSearch)->Unit(benchmark::kMillisecond);
