#pragma once
// The screen beneath a window, box or run that must give it back when it closes: its
// cells, the console state (attribute, output window, cursor and its shape) and the
// window depth. Taken before; NotBack says afterwards what did not come back.
//     const ScreenBeneath beneath;
//     ShowReportMenu();
//     EXPECT_EQ(beneath.NotBack(), "");

#include "headless.h"

#include <cstdint>
#include <string>

namespace bt {

class ScreenBeneath {
public:
    ScreenBeneath();   // as the screen stands now

    // Empty when everything is back; else a line for each field that is not, and the
    // first few cells that differ (column, row, wanted and found character and attribute).
    std::string NotBack() const;
    // The same where what closed is to leave the cursor in another shape than beneath.
    std::string NotBack(std::uint16_t cursorShape) const;

private:
    Snapshot taken_;
};

}  // namespace bt

using bt::ScreenBeneath;
