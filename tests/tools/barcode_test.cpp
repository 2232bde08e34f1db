// The part number's barcode: the symbology by the characters, quiet zones of the
// symbology's own size, and the module that the label layouts get for numbers of each
// length (3 dots of 203 dpi up to 10 characters on the sheets, never under 2 dots).

#include "barcode.h"
#include "label_render.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

double LeftmostBar(const Barcode& code) {
    double x = code.width;
    for (const BarRect& r : code.bars) x = std::min(x, r.x);
    return x;
}

double RightmostBarEnd(const Barcode& code) {
    double x = 0;
    for (const BarRect& r : code.bars) x = std::max(x, r.x + r.width);
    return x;
}

TEST(Barcode, SymbologyAndQuietZones) {
    struct Case {
        const char* number;
        bool qr;
        double quiet;   // modules of blank on each side
    };
    for (const Case& c : {Case{"BOLT-M6", false, 10}, Case{"AB 12 CD", false, 10}, Case{"~!{}", false, 10},
                          Case{"M\xC3\x9CLLER\xC2\xBD", true, 4}, Case{"\xE2\x96\x91X", true, 4}}) {
        SCOPED_TRACE(c.number);
        Barcode code;
        std::string why;
        ASSERT_TRUE(MakeBarcode(c.number, 20, code, why)) << why;
        EXPECT_EQ(code.twoDimensional, c.qr);
        EXPECT_DOUBLE_EQ(LeftmostBar(code), c.quiet);
        EXPECT_DOUBLE_EQ(code.width - RightmostBarEnd(code), c.quiet);
        if (c.qr) {
            EXPECT_DOUBLE_EQ(code.width, code.height);
        }
        for (const BarRect& r : code.bars) {
            EXPECT_DOUBLE_EQ(r.width, static_cast<int>(r.width)) << "a bar not whole modules";
        }
    }
    Barcode none;
    std::string why;
    EXPECT_FALSE(MakeBarcode("", 20, none, why));
}

TEST(Barcode, ModuleOfTheLayouts) {
    struct Case {
        const char* number;
        const char* layout;
        int dots;
    };
    // Code 128 at its widest: no pair of digits to pack.
    for (const Case& c : {Case{"A1B2C3D4E5", "a4", 3}, Case{"A1B2C3D4E5", "letter", 3}, Case{"0123456789", "letter", 3},
                          Case{"ABCDEFGHIJKLMNOP", "a4", 2}, Case{"ABCDEFGHIJKLMNOP", "letter", 2},
                          Case{"ABCDEFGHIJKLMNOP", "roll", 2}, Case{"A1B2C3D4E5", "roll", 2}}) {
        SCOPED_TRACE(std::string(c.number) + " on " + c.layout);
        Barcode code;
        std::string why;
        ASSERT_TRUE(MakeBarcode(c.number, 20, code, why)) << why;
        const LabelLayout* layout = FindLabelLayout(c.layout);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(ModuleDots(code.width, layout->labelWidth - 2 * LabelEdgeX), c.dots);
    }
    EXPECT_EQ(ModuleDots(300, 60), 0) << "a module under 2 dots is never used";
}

}  // namespace
