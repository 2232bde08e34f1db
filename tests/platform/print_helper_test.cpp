// Programs started with an input to give them: the print helper and a printer command.

#include "platform/print/print_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A command that writes while it reads (tee, cat) gets the whole of an input far larger
// than a pipe holds, whether its output is kept or dropped; neither side waits on the
// other for good. (`timeout` ends a command left waiting, so a fault fails the test.)
TEST(RunWithInput, ACommandThatWritesAsItReadsGetsAllOfALargeInput) {
    std::string input;
    for (int i = 0; input.size() < (1 << 20); ++i) input += "line " + std::to_string(i) + "\n";
    std::string output;
    EXPECT_EQ(RunWithInput({"timeout", "20", "cat"}, input, &output), 0);
    EXPECT_EQ(output.size(), input.size());
    EXPECT_TRUE(output == input);
    EXPECT_EQ(RunWithInput({"timeout", "20", "cat"}, input, nullptr), 0);
}

}  // namespace
