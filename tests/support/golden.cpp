/*
 * Turns a live or recorded screen into one string and compares it byte for byte with a stored
 * file. Both kinds of screen share one template, as each offers Row and Attr. In update mode the
 * file is rewritten and the function returns before comparing, so such a run reports no
 * differences.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace bt {

namespace {

template <class Screen>
std::string Picture(const Screen& console) {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += console.Row(r) + "\n";
    out += "\n";
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            // Room for two digits and the terminating zero; an attribute of 31 gives "1F".
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", console.Attr(c, r));
            out += hex;
        }
        out += "\n";
    }
    return out;
}

void ExpectPictureMatchesGolden(const std::string& actual, const std::string& name) {
    const std::string path = std::string(BRANTOK_GOLDEN_DIR) + "/" + name;
    const char* update = std::getenv("BRANTOK_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path << " (BRANTOK_UPDATE_GOLDEN=1 makes it); screen:\n"
                    << actual;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    std::istringstream a(actual), e(expected.str());
    std::string la, le;
    std::string diff;
    for (int line = 1;; ++line) {
        const bool moreExpected = static_cast<bool>(std::getline(e, le));
        const bool moreActual = static_cast<bool>(std::getline(a, la));
        if (!moreExpected && !moreActual) break;
        if (!moreExpected) le.clear();
        if (!moreActual) la.clear();
        if (la != le) diff += "line " + std::to_string(line) + "\n  expected: " + le + "\n  actual:   " + la + "\n";
    }
    ADD_FAILURE() << "screen differs from " << path << ":\n" << diff;
}

}  // namespace

std::string ScreenPicture(const HeadlessConsole& console) { return Picture(console); }
std::string ScreenPicture(const Snapshot& shot) { return Picture(shot); }

void ExpectScreenMatchesGolden(const HeadlessConsole& console, const std::string& name) {
    ExpectPictureMatchesGolden(Picture(console), name);
}

void ExpectScreenMatchesGolden(const Snapshot& shot, const std::string& name) {
    ExpectPictureMatchesGolden(Picture(shot), name);
}

}  // namespace bt
