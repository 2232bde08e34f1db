// The main of every test program: GoogleTest's, with one addition. A test that skips
// prints one line "SKIPPED: reason" (its GTEST_SKIP message), which the test command's
// summary quotes: ctest itself keeps no reason for a skip.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class SkipReasons : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.skipped()) return;
        std::string reason = result.message();
        for (char& c : reason)
            if (c == '\n' || c == '\r') c = ' ';
        std::printf("SKIPPED: %s\n", reason.empty() ? "(no reason given)" : reason.c_str());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SkipReasons);
    return RUN_ALL_TESTS();
}
