// The console's pictures: sent when the program waits, and during work without waits
// once a frame has passed, never for work shorter than that.

#include "platform/console/console.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class Act {
    Work,      // many pieces of output in a row
    Output,    // one piece: too few for the clock to be looked at by the output itself
    Poll,      // asking for a key, many times
    Delay,     // a delay of 500 ms
    ReadKey,
    Step,      // a step that may block (a file's read or write)
    Count,     // the end of a progress count
};

struct Step {
    const char* what;
    std::uint64_t laterMs;   // virtual time passed before the act
    Act act;
    int presents;            // pictures sent so far, after the act
};

void RunSteps(HeadlessConsole& console, std::initializer_list<Step> steps) {
    console.nowMs = 5000;
    for (const Step& s : steps) {
        console.nowMs += s.laterMs;
        switch (s.act) {
            case Act::Work:
                for (int k = 0; k < 16; ++k) ConWrite("x");
                break;
            case Act::Output: ConWrite("x"); break;
            case Act::Poll:
                for (int k = 0; k < 16; ++k) EXPECT_FALSE(ConKeyPressed());
                break;
            case Act::Delay: ConDelay(500); break;
            case Act::ReadKey:
                console.Type({"k"});
                EXPECT_EQ(ConReadKey(), 'k');
                break;
            case Act::Step: ConBeforeSlowStep(); break;
            case Act::Count: ConEndOfCount(); break;
        }
        EXPECT_EQ(console.presents, s.presents) << s.what;
    }
}

}  // namespace

TEST(ConsolePacing, PicturesAtWaitsAndAfterAFrameOfWork) {
    HeadlessConsole console;
    RunSteps(console, {
        {"the first output begins the work", 0, Act::Work, 0},
        {"output within the frame", 39, Act::Work, 0},
        {"asking for a key does not wait", 0, Act::Poll, 0},
        {"output a frame after the work began", 1, Act::Work, 1},
        {"output within the next frame", 39, Act::Work, 1},
        {"a delay waits (500 ms)", 0, Act::Delay, 2},
        {"output just after the delay: new work", 0, Act::Work, 2},
        {"a frame after the delay", 40, Act::Work, 3},
        {"a key read waits", 0, Act::ReadKey, 4},
        {"output just after the key", 10, Act::Work, 4},
        {"a poll a frame after the key", 30, Act::Poll, 5},
    });
}

// Before a step that may block (a read or write of a file), a changed screen is sent once
// a frame has passed since the last picture or since the last such step of the same work
// began; quick steps of quick work send nothing (a load of a millisecond sends only its
// result at the wait), and the end of a count shows its last figure when the count has
// been showing.
TEST(ConsolePacing, PicturesBeforeStepsThatMayBlock) {
    HeadlessConsole console;
    RunSteps(console, {
        {"the first output begins the work", 0, Act::Output, 0},
        {"a quick step within the frame", 1, Act::Step, 0},
        {"output, then another quick step", 0, Act::Output, 0},
        {"(the step)", 1, Act::Step, 0},
        {"the end of a quick count", 0, Act::Count, 0},
        {"output after a step that took 300 ms", 300, Act::Output, 0},
        {"the next step: what was done since shows first", 0, Act::Step, 1},
        {"a step with nothing changed sends nothing", 300, Act::Step, 1},
        {"output after that step", 300, Act::Output, 1},
        {"the end of the count shows its last figure", 0, Act::Count, 2},
        {"the end of a count with nothing changed", 0, Act::Count, 2},
        {"a key read waits", 0, Act::ReadKey, 3},
        {"output just after the key", 1, Act::Output, 3},
        {"a step within the frame after the key's picture", 1, Act::Step, 3},
        {"a key read waits", 0, Act::ReadKey, 4},
        {"output a frame after the key's picture", 45, Act::Output, 4},
        {"a step then: the output shows first", 0, Act::Step, 5},
    });
}
