#include "form_checks.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

// A byte no test types: it never reaches the program.
const Key Checkpoint = Key::Char(0xFF);

namespace {

std::deque<std::function<void()>> Pending;
std::uint8_t (*RealReadKeyByte)() = nullptr;
void (*RealDelay)(unsigned) = nullptr;
std::vector<HeldScreen> Held;

void DelayAndKeepScreen(unsigned ms) {
    Held.emplace_back();
    std::memcpy(Held.back().cells, ScreenBuffer, sizeof Held.back().cells);
    RealDelay(ms);
}

std::uint8_t ReadKeyByteWithChecks() {
    for (;;) {
        const std::uint8_t b = RealReadKeyByte();
        if (b != 0xFF) return b;
        if (Pending.empty()) {
            ADD_FAILURE() << "a checkpoint without a check";
            continue;
        }
        const std::function<void()> check = std::move(Pending.front());
        Pending.pop_front();
        check();
    }
}

}  // namespace

FormChecks::FormChecks() {
    Pending.clear();
    RealReadKeyByte = Platform.ReadKeyByte;
    Platform.ReadKeyByte = ReadKeyByteWithChecks;
    Held.clear();
    RealDelay = Platform.Delay;
    Platform.Delay = DelayAndKeepScreen;
}

FormChecks::~FormChecks() {
    Platform.ReadKeyByte = RealReadKeyByte;
    Platform.Delay = RealDelay;
    Pending.clear();
}

void FormChecks::Add(std::function<void()> check) { Pending.push_back(std::move(check)); }

bool FormChecks::Done() const { return Pending.empty(); }

const std::vector<HeldScreen>& HeldScreens() { return Held; }

std::string HeldScreen::Text(int column, int row, int length) const {
    std::string s;
    for (int x = column; x < column + length && x <= 80; ++x)
        AppendUtf8(s, Cp437ToUnicode(static_cast<std::uint8_t>(cells[(row - 1) * 80 + x - 1] & 0xFF)));
    return s;
}

std::uint8_t HeldScreen::Attr(int column, int row) const {
    return static_cast<std::uint8_t>(cells[(row - 1) * 80 + column - 1] >> 8);
}

bool HeldScreen::Shows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
        if (Text(1, row, 80).find(text) != std::string::npos) return true;
    return false;
}
