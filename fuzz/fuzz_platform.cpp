#include "fuzz_platform.h"

#include "terminal_model.h"

#include "database/part_index.h"
#include "platform/console/console.h"
#include "platform/terminal/screen_painter.h"
#include "screen/windows.h"
#include "platform/host/program_end.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

FuzzKeyboard keyboard;
std::size_t next = 0;
std::uint64_t now = 0;
void (*editScreenWaits)() = nullptr;
// BRANTOK_FUZZ_TRACE set: every key read is shown, with the screen it was read on.
bool trace = false;

// The terminal the pictures are painted for: every picture the program presents is
// turned into terminal bytes, fed to the model terminal the painter's tests use, and
// compared with the cells: glyphs and colours.
PaintStyle style;
ShownScreen shown;
std::string painted;
TerminalModel terminal;
std::uint16_t checkedCells[ScreenCells] = {};   // the cells last found shown right

std::filesystem::path runDir;

void DumpScreen(const char* what) {
    std::fprintf(stderr, "--- %s (window depth %d, key byte %zu of %zu)\n", what,
                 static_cast<int>(WindowDepth), next, keyboard.keys.size());
    for (int r = 1; r <= 25; ++r) {
        std::string row;
        for (int c = 1; c <= 80; ++c) {
            const auto b = static_cast<unsigned char>(ScreenBuffer[(r - 1) * 80 + c - 1] & 0xFF);
            row += b >= 32 && b < 127 ? static_cast<char>(b) : '.';
        }
        std::fprintf(stderr, "%2d |%s|\n", r, row.c_str());
    }
}

void Present() {
    painted.clear();
    const ScreenPicture picture{ScreenBuffer, Console.curX, Console.curY, Console.cursorShape};
    PaintScreen(shown, picture, style, painted);
    terminal.charset = style.charset;
    terminal.Feed(painted);
    if (!terminal.faults.empty()) FuzzFailure(terminal.faults.front());
    // Nothing sent for cells that were shown right last time: nothing to compare.
    if (painted.empty() && std::memcmp(checkedCells, ScreenBuffer, sizeof checkedCells) == 0) return;
    if (const std::string fault = CompareWithCells(terminal, ScreenBuffer); !fault.empty()) FuzzFailure(fault);
    std::memcpy(checkedCells, ScreenBuffer, sizeof checkedCells);
}

bool KeyPressed() {
    return next < keyboard.keys.size() && next < keyboard.typedAhead.size() && keyboard.typedAhead[next];
}

int Cell(int c, int r) { return ScreenBuffer[(r - 1) * 80 + c - 1]; }

// The screen row of the EDIT screen's highlight bar, 0 when there is none.
int HighlightRow() {
    for (int r = 4; r <= 23; ++r) {
        bool bar = true;
        for (int c = 2; c <= 79 && bar; ++c) bar = Cell(c, r) >> 8 == 0x2E;
        if (bar) return r;
    }
    return 0;
}

// The number the status row shows in columns from..from+3 ("0025"), -1 when it is none.
int CounterAt(int from) {
    int value = 0;
    for (int c = from; c < from + 4; ++c) {
        const int ch = Cell(c, 25) & 0xFF;
        if (ch < '0' || ch > '9') return -1;
        value = value * 10 + ch - '0';
    }
    return value;
}

// What the EDIT screen shows whenever it waits: its highlight on a row of the list that
// holds a part, the counter with the number of parts and the highlighted position, and
// on the highlighted row the part number at that position of the index.
void CheckEditScreen() {
    const int row = HighlightRow();
    const int count = CounterAt(70);
    const int current = CounterAt(75);
    if (count != PartCount || (Cell(74, 25) & 0xFF) != ':')
        FuzzFailure("the status row counts " + std::to_string(count) + " parts of " + std::to_string(PartCount));
    if (current < (PartCount > 0 ? 1 : 0) || current > PartCount)
        FuzzFailure("the status row shows position " + std::to_string(current));
    if (row - 3 > std::max(std::min<int>(PartCount, 20), 1))
        FuzzFailure("the highlight is on row " + std::to_string(row) + ", below the list");
    if (!FuzzCheckRows || PartCount == 0) return;
    std::string number = PartIndex[current - 1].PartNumber.Str();
    number.resize(16, ' ');
    for (int i = 0; i < 16; ++i)
        if ((Cell(3 + i, row) & 0xFF) != static_cast<unsigned char>(number[static_cast<std::size_t>(i)]))
            FuzzFailure("the highlighted row does not show the part at position " + std::to_string(current));
}

std::uint8_t ReadKeyByte() {
    // The EDIT screen is the one screen that waits with no pop-up window open.
    const bool editScreen = EditScreenIsWaiting();
    if (editScreen && WindowDepth != 1) FuzzFailure("the EDIT screen waits with a window open");
    if (!editScreen && WindowDepth == 1) FuzzFailure("a key is read with no window open, not by the EDIT screen");
    if (editScreen) {
        CheckEditScreen();
        if (editScreenWaits) editScreenWaits();
    }
    if (trace) DumpScreen(next < keyboard.keys.size() ? "key read" : "keys used up");
    if (next >= keyboard.keys.size()) EndProgram(0);
    return static_cast<std::uint8_t>(keyboard.keys[next++]);
}

std::uint64_t NowMs() { return now; }
void Delay(unsigned ms) {
    // The program's nesting of pop-ups never goes past the window stack: the message of
    // an overflow stays up for five seconds (no sound of the program lasts that long).
    if (ms == 5000 && WindowDepth == MaxWindows) FuzzFailure("the window stack overflowed");
    now += ms;
}
void SoundOn(unsigned) {}
void SoundOff() {}
void Bell() {}
void GetDate(std::uint64_t, int& y, int& m, int& d) {
    y = 2026;
    m = 3;
    d = 1;
}

void RemoveRunDir() {
    std::error_code ec;
    std::filesystem::remove_all(runDir, ec);
}

// The run directories of fuzzer processes that are gone (a crash leaves its own behind).
void RemoveStaleRunDirs(const std::filesystem::path& base, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string dir = entry.path().filename().string();
        if (dir.rfind(name + "-", 0) != 0) continue;
        const std::string pid = dir.substr(name.size() + 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

// The fuzzed runs are alone on their database: every wait ends with a key.
bool KeyAlways(int, int) { return true; }

}  // namespace

void UseFuzzPlatform(FuzzKeyboard keys, DosError (*fileFault)(FileOp, const char*), void (*onEditScreenWait)()) {
    keyboard = std::move(keys);
    next = 0;
    now = 0;
    editScreenWaits = onEditScreenWait;
    trace = std::getenv("BRANTOK_FUZZ_TRACE") != nullptr;
    ForgetShownScreen(shown);
    terminal = TerminalModel{};
    std::memset(checkedCells, 0xFF, sizeof checkedCells);
    Platform = PlatformProcs{Present, KeyPressed, ReadKeyByte, NowMs, Delay,
                             SoundOn, SoundOff, Bell, GetDate, fileFault, KeyAlways};
}

std::size_t FuzzKeysTaken() { return next; }

void SetFuzzTerminal(const PaintStyle& terminal) { style = terminal; }

bool FuzzCheckRows = true;

bool EditScreenIsWaiting() {
    const char* label = " Edit ";
    for (int i = 0; i < 6; ++i)
        if ((Cell(34 + i, 25) & 0xFF) != label[i] || Cell(34 + i, 25) >> 8 != 0x2E) return false;
    return HighlightRow() != 0;
}

void FuzzFailure(const std::string& what) {
    DumpScreen(("*** " + what).c_str());
    std::fprintf(stderr, "(the run's files are in %s)\n", runDir.c_str());
    std::abort();
}

std::string FreshDirectory(const std::string& name) {
    std::error_code ec;
    if (runDir.empty()) {
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path(ec);
        runDir = base / (name + "-" + std::to_string(getpid()));
        RemoveStaleRunDirs(base, name);
        std::atexit(RemoveRunDir);
    }
    std::filesystem::remove_all(runDir, ec);
    std::filesystem::create_directories(runDir, ec);
    if (ec) FuzzFailure("no directory to run in: " + runDir.string());
    return runDir.string();
}

std::string ReadWholeFile(const char* path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
