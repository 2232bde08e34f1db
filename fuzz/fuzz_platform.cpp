#include "fuzz_platform.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "shell/exit.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::string keys;
std::size_t next = 0;
std::uint64_t now = 0;

void Present() {}

bool KeyPressed() { return next < keys.size(); }

std::uint8_t ReadKeyByte() {
    // The EDIT screen must never wait with a pop-up window still open.
    if (EditScreenIsWaiting() && WindowDepth != 1) std::abort();
    if (next >= keys.size()) EndProgram(0);
    return static_cast<std::uint8_t>(keys[next++]);
}

std::uint64_t NowMs() { return now; }
void Delay(unsigned ms) { now += ms; }
void SoundOn(unsigned) {}
void SoundOff() {}
void Bell() {}
void GetDate(int& y, int& m, int& d) {
    y = 2026;
    m = 3;
    d = 1;
}

}  // namespace

void UseFuzzPlatform(const std::string& keyBytes) {
    keys = keyBytes;
    next = 0;
    now = 0;
    Platform = PlatformProcs{Present, KeyPressed, ReadKeyByte, NowMs, Delay,
                             SoundOn, SoundOff, Bell, GetDate, nullptr};
}

bool EditScreenIsWaiting() {
    auto attr = [](int c, int r) { return ScreenBuffer[(r - 1) * 80 + c - 1] >> 8; };
    auto ch = [](int c, int r) { return static_cast<char>(ScreenBuffer[(r - 1) * 80 + c - 1] & 0xFF); };
    const char* label = " Edit ";
    for (int i = 0; i < 6; ++i)
        if (ch(34 + i, 25) != label[i] || attr(34 + i, 25) != 0x2E) return false;
    for (int r = 4; r <= 23; ++r) {
        bool bar = true;
        for (int c = 2; c <= 79 && bar; ++c) bar = attr(c, r) == 0x2E;
        if (bar) return true;
    }
    return false;
}

void EnterFreshDirectory(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::filesystem::current_path(dir, ec);
}
