// The one check that what closed gave the screen beneath back: each field it compares,
// changed alone, is named.

#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/headless.h"
#include "support/screen_beneath.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ScreenBeneath, NamesEachFieldThatIsNotBack) {
    // The ScreenBuffer case writes the last cell: index 80 * 24 + 79 is column 80 of row 25, and
    // 0x4E41 holds attribute 0x4E (78) above character 0x41 (65).
    const struct {
        std::function<void()> change;
        const char* named;   // the start of what NotBack says
    } cases[] = {
        {[] {}, ""},
        {[] { ScreenBuffer[80 * 24 + 79] = 0x4E41; }, "cell 80,25: char 32 attr 15 wanted, char 65 attr 78 found"},
        {[] { ConSetAttr(0x1F); }, "attribute: 15 wanted, 31 found"},
        {[] { ConWindow(2, 1, 80, 25); }, "window left: 1 wanted, 2 found"},
        {[] { ConWindow(1, 1, 80, 24); }, "window bottom: 25 wanted, 24 found"},
        {[] { ConGotoXY(9, 1); }, "cursor column: 1 wanted, 9 found"},
        {[] { ConGotoXY(1, 3); }, "cursor row: 1 wanted, 3 found"},
        {[] { SetCursorShape(CursorHidden); }, "cursor shape"},
        {[] { OpenWindow(10, 10, 20, 12, Blue); }, "cell 10,10"},
    };
    for (const auto& c : cases) {
        HeadlessConsole console;
        InitScreen();
        SetCursorShape(CursorNormal);
        // Taken between the setup and the change; any later and it would hold the change itself,
        // leaving NotBack nothing to name.
        const ScreenBeneath beneath;
        c.change();
        const std::string said = beneath.NotBack();
        EXPECT_EQ(said.substr(0, std::string(c.named).size()), c.named) << said;
        // An empty prefix matches whatever was said, so the case that changes nothing is decided
        // here.
        EXPECT_EQ(said.empty(), *c.named == '\0') << said;
    }
    HeadlessConsole console;
    InitScreen();
    const ScreenBeneath beneath;
    OpenWindow(10, 10, 20, 12, Blue);
    // The changed cells are named first, as the last case above shows, so the depth is searched
    // for inside the answer.
    EXPECT_NE(beneath.NotBack().find("window depth: 1 wanted, 2 found"), std::string::npos) << beneath.NotBack();
    CloseWindow();
    EXPECT_EQ(beneath.NotBack(), "");
}

}  // namespace
