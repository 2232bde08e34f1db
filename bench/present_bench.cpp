// What presenting the screen costs: the bytes written to the terminal (the "bytes"
// counter, per picture) and the time to build them, for an unchanged screen, a highlight
// bar moving one list row, and a full repaint of a busy screen.
//
// Goals, with 16 colours and with 24-bit colour alike: unchanged 0 bytes; bar move at
// most 256 bytes; busy full repaint at most 16 KiB. A benchmark that misses its goal
// reports an error. The bar move also reports the least its changed cells need
// ("least", see picture_cost.h).

#include "picture_cost.h"

#include "platform/console/console.h"
#include "platform/terminal/screen_painter.h"
#include "screen/windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// A list screen as the program draws it: a frame on blue, a heading, 20 list rows of
// part data with column dividers and a command bar.
void DrawListScreen() {
    ResetConsoleForTest();
    ResetScreenForTest();
    InitScreen();
    ConSetAttr(0x1F);
    ConClrScr();
    DrawFrame(1, 1, 80, 24);
    ConGotoXY(3, 2);
    ConSetAttr(0x1E);
    ConWrite("Part Number       Description          Qty  Min   Cost    Price  Location");
    for (int row = 4; row <= 23; ++row) {
        ConGotoXY(3, row);
        ConSetAttr(row % 2 ? 0x1F : 0x1B);
        ConWrite("AB-" + std::to_string(10000 + row * 37) + "          BRASS FITTING 3/4\"   " +
                 std::to_string(row * 3) + "    5   12.50   19.95  SHELF " + std::to_string(row));
    }
    DrawDivider(20, 3, 23);
    DrawDivider(42, 3, 23);
    ConWindow(1, 25, 80, 25);
    ConSetAttr(0x70);
    ConClrScr();
    ConWrite(" F1 Edit  F2 Search  F3 CleanUp  F4 Reports  F6 Info  F9 Help  F10 Quit");
    ConWindow(1, 1, 80, 25);
    Console.cursorShape = 0x2000;
}

// The list with a pop-up box and its shadow over part of it, and the cursor in the box.
void DrawBusyScreen() {
    DrawListScreen();
    ConSetAttr(0x4F);
    for (int row = 8; row <= 14; ++row) {
        ConGotoXY(20, row);
        ConWrite(std::string(40, ' '));
    }
    DrawFrame(20, 8, 59, 14);
    DrawShadow(20, 8, 59, 14);
    ConGotoXY(24, 11);
    ConWrite("Searching \x10 parts \x11  12% \xB1\xB1\xB1\xB0\xB0\xB0");
    Console.curX = 30;
    Console.curY = 11;
    Console.cursorShape = 0x0607;
}

ScreenPicture Picture() { return {ScreenBuffer, Console.curX, Console.curY, Console.cursorShape}; }

void Check(benchmark::State& state, std::size_t bytes, std::size_t limit) {
    state.counters["bytes"] = static_cast<double>(bytes);
    if (bytes > limit)
        state.SkipWithError(("wrote " + std::to_string(bytes) + " bytes, goal " + std::to_string(limit)).c_str());
}

// The way of colour of a benchmark's argument: 0 the 16 colours, 1 24-bit colour, 2 the
// 256 colours, 3 no colour (attributes only).
PaintStyle Style(std::int64_t way) {
    PaintStyle style;
    style.trueColour = way == 1;
    style.palette256 = way == 2;
    style.noColour = way == 3;
    return style;
}

void BM_PresentUnchanged(benchmark::State& state) {
    DrawBusyScreen();
    ShownScreen shown;
    std::string out;
    PaintScreen(shown, Picture(), PaintStyle{}, out);
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        PaintScreen(shown, Picture(), PaintStyle{}, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Check(state, bytes, 0);
}
BENCHMARK(BM_PresentUnchanged);

void BM_PresentBarMove(benchmark::State& state) {
    const PaintStyle style = Style(state.range(0));
    DrawListScreen();
    ShownScreen shown;
    std::string out;
    HighlightBar(2, 10, 79, 7, 0);
    PaintScreen(shown, Picture(), style, out);
    std::size_t worst = 0;
    long least = 0;
    int row = 10;
    for (auto _ : state) {
        // The bar one row down (or back up): 78 cells leave it, 78 take it.
        const int next = row == 10 ? 11 : 10;
        UnhighlightBar(2, row, 79);
        HighlightBar(2, next, 79, 7, 0);
        row = next;
        out.clear();
        PaintScreen(shown, Picture(), style, out);
        worst = std::max(worst, out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // The least for both moves (down and back up), the larger of the two.
    for (int i = 0; i < 2; ++i) {
        std::uint16_t before[ScreenCells];
        std::copy(std::begin(ScreenBuffer), std::end(ScreenBuffer), before);
        const int next = row == 10 ? 11 : 10;
        UnhighlightBar(2, row, 79);
        HighlightBar(2, next, 79, 7, 0);
        row = next;
        least = std::max(least, bench::LeastCost(before, ScreenBuffer, style).Total());
    }
    state.counters["least"] = static_cast<double>(least);
    Check(state, worst, 256);
}
BENCHMARK(BM_PresentBarMove)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("colours");

void BM_PresentFullRepaint(benchmark::State& state) {
    const PaintStyle style = Style(state.range(0));
    DrawBusyScreen();
    ShownScreen shown;
    std::string out;
    for (auto _ : state) {
        ForgetShownScreen(shown);
        out.clear();
        PaintScreen(shown, Picture(), style, out);
        benchmark::DoNotOptimize(out.data());
    }
    Check(state, out.size(), 16 * 1024);
}
BENCHMARK(BM_PresentFullRepaint)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("colours");

// Not a goal, for the record: every cell a box glyph in a colour of its own, the most
// a picture can take.
void BM_PresentWorstCase(benchmark::State& state) {
    const PaintStyle style = Style(state.range(0));
    for (int i = 0; i < ScreenCells; ++i)
        ScreenBuffer[i] = static_cast<std::uint16_t>(((i * 37 + i / 80) % 128) << 8 | (0xB3 + i % 40));
    ShownScreen shown;
    std::string out;
    for (auto _ : state) {
        ForgetShownScreen(shown);
        out.clear();
        PaintScreen(shown, ScreenPicture{ScreenBuffer, 1, 1, 0x2000}, style, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PresentWorstCase)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("colours");

}  // namespace
