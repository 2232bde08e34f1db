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

// Before a step that may block (a read or write of a file), a changed screen is sent once
// a frame has passed since the last picture or since the last such step of the same work
// began; quick steps of quick work send nothing (a load of a millisecond sends only its
// result at the wait), and the end of a count shows its last figure when the count has
// been showing.
TEST(ConsolePacing, PicturesBeforeStepsThatMayBlock) {
    HeadlessConsole console;
    console.nowMs = 5000;
    enum class Act { Write, Step, Count, ReadKey };
    struct Step {
        const char* what;
        std::uint64_t laterMs;   // virtual time passed before the act
        Act act;
        int presents;            // pictures sent so far, after the act
    } steps[] = {
        {"the first output begins the work", 0, Act::Write, 0},
        {"a quick step within the frame", 1, Act::Step, 0},
        {"output, then another quick step", 0, Act::Write, 0},
        {"(the step)", 1, Act::Step, 0},
        {"the end of a quick count", 0, Act::Count, 0},
        {"output after a step that took 300 ms", 300, Act::Write, 0},
        {"the next step: what was done since shows first", 0, Act::Step, 1},
        {"a step with nothing changed sends nothing", 300, Act::Step, 1},
        {"output after that step", 300, Act::Write, 1},
        {"the end of the count shows its last figure", 0, Act::Count, 2},
        {"the end of a count with nothing changed", 0, Act::Count, 2},
        {"a key read waits", 0, Act::ReadKey, 3},
        {"output just after the key", 1, Act::Write, 3},
        {"a step within the frame after the key's picture", 1, Act::Step, 3},
        {"a key read waits", 0, Act::ReadKey, 4},
        {"output a frame after the key's picture", 45, Act::Write, 4},
        {"a step then: the output shows first", 0, Act::Step, 5},
    };
    for (const Step& s : steps) {
        console.nowMs += s.laterMs;
        switch (s.act) {
            // One output each: too few for the clock to be looked at by the output itself.
            case Act::Write: ConWrite("x"); break;
            case Act::Step: ConBeforeSlowStep(); break;
            case Act::Count: ConEndOfCount(); break;
            case Act::ReadKey:
                console.Type({"k"});
                EXPECT_EQ(ConReadKey(), 'k');
                break;
        }
        EXPECT_EQ(console.presents, s.presents) << s.what;
    }
}
