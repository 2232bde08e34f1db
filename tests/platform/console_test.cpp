// The console's pictures: sent when the program waits, and during work without waits
// once a frame has passed, never for work shorter than that.

#include "platform/console/console.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ConsolePacing, PicturesAtWaitsAndAfterAFrameOfWork) {
    HeadlessConsole console;
    console.nowMs = 5000;
    enum class Act { Write, Poll, Delay, ReadKey };
    struct Step {
        const char* what;
        std::uint64_t laterMs;   // virtual time passed before the step
        Act act;
        int presents;            // pictures sent so far, after the step
    } steps[] = {
        {"the first output begins the work", 0, Act::Write, 0},
        {"output within the frame", 39, Act::Write, 0},
        {"asking for a key does not wait", 0, Act::Poll, 0},
        {"output a frame after the work began", 1, Act::Write, 1},
        {"output within the next frame", 39, Act::Write, 1},
        {"a delay waits (500 ms)", 0, Act::Delay, 2},
        {"output just after the delay: new work", 0, Act::Write, 2},
        {"a frame after the delay", 40, Act::Write, 3},
        {"a key read waits", 0, Act::ReadKey, 4},
        {"output just after the key", 10, Act::Write, 4},
        {"a poll a frame after the key", 30, Act::Poll, 5},
    };
    for (const Step& s : steps) {
        console.nowMs += s.laterMs;
        switch (s.act) {
            // Work is many pieces of output (or polls) in a row.
            case Act::Write:
                for (int k = 0; k < 16; ++k) ConWrite("x");
                break;
            case Act::Poll:
                for (int k = 0; k < 16; ++k) EXPECT_FALSE(ConKeyPressed());
                break;
            case Act::Delay: ConDelay(500); break;
            case Act::ReadKey:
                console.Type({"k"});
                EXPECT_EQ(ConReadKey(), 'k');
                break;
        }
        EXPECT_EQ(console.presents, s.presents) << s.what;
    }
}
