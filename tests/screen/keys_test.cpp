/*
 * Checks key codes, the command key wait and the sounds against scripted keys and a simulated
 * clock.
 */
#include "screen/keys.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadKeyCode, ExtendedKeysAre128PlusTheirScanCode) {
    HeadlessConsole console;
    console.Type({Enter, F1, F10, CtrlRight, Del, Key::Extended(200), "\x82", "a"});
    EXPECT_EQ(ReadKeyCode(), KeyEnter);
    EXPECT_EQ(ReadKeyCode(), KeyF1);
    EXPECT_EQ(ReadKeyCode(), KeyF10);
    EXPECT_EQ(ReadKeyCode(), KeyCtrlRight);
    EXPECT_EQ(ReadKeyCode(), KeyDel);
    // A scan code above 127 gives no code; the next key is read.
    EXPECT_EQ(ReadKeyCode(), 0x82);
    EXPECT_EQ(ReadKeyCode(), 'a');
}

TEST(WaitCommandKey, RefusesOrdinaryKeysWithTheBell) {
    HeadlessConsole console;
    console.Type({"a", "7", Esc, Up});
    EXPECT_EQ(WaitCommandKey(), KeyUp);
    EXPECT_EQ(console.bells, 3);
}

TEST(Sounds, ChimeAndBuzz) {
    HeadlessConsole console;
    SuccessChime();
    using T = std::vector<std::pair<unsigned, std::uint64_t>>;
    EXPECT_EQ(console.tones, (T{{1000, 75}, {800, 75}, {1000, 75}}));
    EXPECT_EQ(console.nowMs, 625u);
    console.tones.clear();
    ErrorBuzz();
    // The entry with frequency 0 is the chime's closing silence: 625 - 3 * 75 = 400 ms. The buzz
    // then adds 575 ms to the clock.
    EXPECT_EQ(console.tones, (T{{0, 400}, {220, 75}}));
    EXPECT_EQ(console.nowMs, 1200u);
}

TEST(Sounds, KeysTypedDuringAChimeAreKept) {
    HeadlessConsole console;
    console.Type({"x"});
    // The chime must not empty the key queue.
    SuccessChime();
    EXPECT_EQ(ReadKeyCode(), 'x');
}

}  // namespace
