// The EDIT screen over the 3000-part stock list: the CPU time of each navigation key
// (state change, rows read from the file, redraw, picture built), the bytes each key's
// picture sends to the terminal against the least the changed cells need, and a
// Description search over the whole database.
//
// The real RunEditScreen runs over a script of keys. The platform times every key from
// the moment it is read to the moment the next one is asked for (the picture built in
// between), on the thread's CPU clock; only the keys under test count, the keys that
// bring the list back to where they can act again (Home before a run of PgDn) do not.

#include "bench_parts.h"
#include "picture_cost.h"

#include "browse/edit_screen.h"
#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/platform.h"
#include "platform/terminal/screen_painter.h"
#include "reports/sub_list.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// ---- A platform with a key script, presenting through the terminal's painter ----

struct ScriptKey {
    std::uint8_t scan;
    bool counted;   // a key under test
};

std::vector<ScriptKey> Script;
std::size_t NextByte = 0;   // two bytes per key: 0, scan code
std::uint64_t Clock = 0;

ShownScreen Shown;
std::string Bytes;
PaintStyle Style;

// What the keys under test cost, summed.
struct KeyCosts {
    long keys = 0;
    double cpuSeconds = 0;
    long bytes = 0, least = 0;
    long mostBytes = 0;
    std::vector<long> keyBytes, keyLeast;   // per key, for the medians
};
KeyCosts Costs;

// The key being handled and what its pictures have cost so far.
bool InCounted = false;
double KeyStart = 0;
long KeyBytes = 0, KeyLeast = 0;

double ThreadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double KeyUncharged = 0;   // time spent measuring, left out of the key's time

void Present() {
    Bytes.clear();
    const double before = ThreadCpu();
    const bench::PictureCost least = bench::LeastCost(Shown.cells, ScreenBuffer, Style);
    KeyUncharged += ThreadCpu() - before;
    PaintScreen(Shown, ScreenPicture{ScreenBuffer, Console.curX, Console.curY, Console.cursorShape},
                Style, Bytes);
    benchmark::DoNotOptimize(Bytes.data());
    KeyBytes += static_cast<long>(Bytes.size());
    KeyLeast += least.Total();
}

// Ends the key being handled (its picture has been built) and starts the next one.
void NextKeyStarts(bool counted) {
    const double now = ThreadCpu();
    if (InCounted) {
        ++Costs.keys;
        Costs.cpuSeconds += now - KeyStart - KeyUncharged;
        Costs.bytes += KeyBytes;
        Costs.least += KeyLeast;
        Costs.mostBytes = std::max(Costs.mostBytes, KeyBytes);
        Costs.keyBytes.push_back(KeyBytes);
        Costs.keyLeast.push_back(KeyLeast);
    }
    InCounted = counted;
    KeyBytes = KeyLeast = 0;
    KeyUncharged = 0;
    // The clock is read again, so that the reading itself is not charged to the key.
    KeyStart = ThreadCpu();
}

bool KeyPressed() { return NextByte < Script.size() * 2; }
std::uint8_t ReadKeyByte() {
    if (NextByte >= Script.size() * 2) return 13;
    const ScriptKey& key = Script[NextByte / 2];
    if (NextByte % 2 == 0) NextKeyStarts(key.counted);
    return NextByte++ % 2 == 0 ? 0 : key.scan;
}
std::uint64_t NowMs() { return Clock; }
void Delay(unsigned ms) { Clock += ms; }
void SoundOn(unsigned) {}
void SoundOff() {}
void Bell() {}
void GetDate(std::uint64_t, int& y, int& m, int& d) { y = 2026, m = 3, d = 1; }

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

// ---- The database ----

// The way of colour: 0 the 16 colours, 1 24-bit colour, 2 the 256 colours, 3 none.
void OpenBenchDatabase(std::int64_t way) {
    const auto dir = std::filesystem::temp_directory_path() / "brantok-browse-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "PARTFILE.DB").string();
    bench::WriteStockFile(path);
    ResetProgramState();
    UseBenchPlatform();
    InitScreen();
    ReservePartIndex();
    ConTextMode();
    DosAssign(DatabaseFile, path);
    DosReset(DatabaseFile, PartRecordSize);
    LoadIndex(false);
    if (PartCount != bench::StockParts) std::abort();
    Style = PaintStyle{};
    Style.trueColour = way == 1;
    Style.palette256 = way == 2;
    Style.noColour = way == 3;
    ForgetShownScreen(Shown);
}

// ---- The keys ----

constexpr std::uint8_t Scan(KeyCode key) { return static_cast<std::uint8_t>(key - 128); }

// A key under test: `setUp` brings the list to where the key can act, then the key
// acts `times` times; the whole repeated `rounds` times.
struct KeyCase {
    KeyCode key;
    std::vector<KeyCode> setUp;
    int times;
    int rounds;
};

void RunScript(const KeyCase& c) {
    Script.clear();
    NextByte = 0;
    for (int r = 0; r < c.rounds; ++r) {
        for (KeyCode k : c.setUp) Script.push_back({Scan(k), false});
        for (int i = 0; i < c.times; ++i) Script.push_back({Scan(c.key), true});
    }
    Script.push_back({Scan(KeyF10), false});
    RunEditScreen();
}

double Median(std::vector<long> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return static_cast<double>(values[values.size() / 2]);
}

void BM_Key(benchmark::State& state, KeyCase c) {
    OpenBenchDatabase(state.range(0));
    Costs = KeyCosts{};
    InCounted = false;
    for (auto _ : state) RunScript(c);
    const double keys = static_cast<double>(std::max(Costs.keys, 1L));
    state.counters["cpu_us"] = Costs.cpuSeconds * 1e6 / keys;
    state.counters["bytes"] = static_cast<double>(Costs.bytes) / keys;
    state.counters["least"] = static_cast<double>(Costs.least) / keys;
    state.counters["most_bytes"] = static_cast<double>(Costs.mostBytes);
    state.counters["median_bytes"] = Median(Costs.keyBytes);
    state.counters["median_least"] = Median(Costs.keyLeast);
    CloseDatabaseFile();
}

// Each key with 16 colours, 24-bit colour, 256 colours and none. PgDn from the first page turns 150
// pages before the last one; Down walks 1000 rows, turning the page every 18; Right
// pans three steps to the end.
#define KEY_BENCHMARK(name, ...) \
    BENCHMARK_CAPTURE(BM_Key, name, KeyCase{__VA_ARGS__})->ArgName("colours")->Arg(0)->Arg(1)->Arg(2)->Arg(3)
KEY_BENCHMARK(PgDn, KeyPgDn, {KeyHome}, 150, 8);
KEY_BENCHMARK(PgUp, KeyPgUp, {KeyEnd}, 150, 8);
KEY_BENCHMARK(Down, KeyDown, {KeyHome}, 1000, 2);
KEY_BENCHMARK(Up, KeyUp, {KeyEnd}, 1000, 2);
KEY_BENCHMARK(Home, KeyHome, {KeyEnd}, 1, 500);
KEY_BENCHMARK(End, KeyEnd, {KeyHome}, 1, 500);
KEY_BENCHMARK(Right, KeyRight, {KeyCtrlLeft}, 3, 300);
KEY_BENCHMARK(Left, KeyLeft, {KeyCtrlRight}, 3, 300);
KEY_BENCHMARK(CtrlRight, KeyCtrlRight, {KeyCtrlLeft}, 1, 500);
KEY_BENCHMARK(CtrlLeft, KeyCtrlLeft, {KeyCtrlRight}, 1, 500);

// The Description search over every part (one in five is a spring: 600 matches), the
// Sub-List shown and left with Enter.
void BM_DescriptionSearch(benchmark::State& state) {
    OpenBenchDatabase(0);
    for (auto _ : state) {
        Script.clear();
        NextByte = 0;
        benchmark::DoNotOptimize(ShowSubList("SPRING", MatchKind::Description, ColumnArrangement::Standard));
    }
    CloseDatabaseFile();
}
BENCHMARK(BM_DescriptionSearch)->Unit(benchmark::kMillisecond);

}  // namespace
