// The two error boxes: their placement, colours and texts, the keys they take, and the
// screen and console state they leave behind.

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "screen/windows.h"
#include "screen/error_boxes.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/screen_beneath.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A busy screen under the boxes, so that restoring it is a real test.
void BusyScreen() {
    InitScreen();
    for (int r = 1; r <= 25; ++r) {
        ConGotoXY(1, r);
        // Every row gets a colour of its own, which lets a test tell untouched cells from shadow;
        // the largest, 25 * 7 = 175, still fits the byte.
        ConSetAttr(static_cast<std::uint8_t>(r * 7));
        // The letters shift by one from row to row, so a row put back in the wrong place shows.
        // Column 80 is left out, which keeps the writing clear of the bottom right cell.
        for (int c = 0; c < 79; ++c) ConWriteChar(static_cast<std::uint8_t>('A' + (r + c) % 26));
    }
    // The window, colour, cursor place and shape are set last, because the filling above needs the
    // whole screen. They are unusual values, so a box that sets defaults instead of restoring what
    // it found is noticed.
    ConWindow(3, 4, 70, 20);
    ConSetAttr(0x4B);
    ConGotoXY(5, 6);
    SetCursorShape(CursorInsert);
}

}  // namespace

TEST(ShowError, DrawsTheWorkedExampleAndRestoresEverything) {
    HeadlessConsole console;
    BusyScreen();
    // Has to be taken after the screen is filled and before the box is drawn; NotBack compares
    // against this moment and gives an empty text when all is back.
    const ScreenBeneath before;
    RecordScreensAtKeyReads(console);
    console.Type({"x"});
    ShowError("Part Number NOT Found", 4);
    EXPECT_EQ(before.NotBack(), "");
    // One key wait, after the buzz was heard over the box.
    ASSERT_EQ(ScreensAtKeyReads().size(), 1u);
    const ScreenShot s = ScreensAtKeyReads().back();
    EXPECT_GT(s.tones, 0u);
    // No tone was added after the key wait began, so the buzz had ended before the box asked for a
    // key.
    EXPECT_EQ(s.tones, console.tones.size());
    ASSERT_FALSE(console.holds.empty());
    // The picture kept at the first pause already has the message, so the box is drawn before the
    // sound and not after it.
    EXPECT_EQ(console.holds.front().Text(29, 7, 23), " Part Number NOT Found ");

    // Frame at columns 25-55, rows 4-10, white on green.
    EXPECT_EQ(s.Text(25, 4, 31), "╔═════════════════════════════╗");
    EXPECT_EQ(s.Text(25, 10, 31), "╚═════════════════════════════╝");
    for (int r = 5; r <= 9; ++r) {
        EXPECT_EQ(s.Text(25, r, 1), "║") << r;
        EXPECT_EQ(s.Text(55, r, 1), "║") << r;
    }
    EXPECT_EQ(s.Attr(25, 4), 0x2F);
    EXPECT_EQ(s.Text(37, 5, 5), "Error");
    EXPECT_EQ(s.Attr(37, 5), 0x24);
    // The 21 characters and a blank on each side make 23. Centred in the 29 cells inside the frame
    // they leave 3 free on the left, so they start at 26 + 3 = 29.
    EXPECT_EQ(s.Text(29, 7, 23), " Part Number NOT Found ");
    EXPECT_EQ(s.Attr(30, 7), 0x24);
    // The blue bar inside the frame on row 9 and its text.
    EXPECT_EQ(s.Attr(26, 9), 0x1E);
    EXPECT_EQ(s.Attr(54, 9), 0x1E);
    // The bar fills columns 26 to 54 and must stop there: column 55 keeps the frame's colour.
    EXPECT_EQ(s.Attr(55, 9), 0x2F);
    EXPECT_EQ(s.Text(26, 9, 29), "  Press any key to continue  ");
    EXPECT_EQ(s.Text(27, 9, 27), " Press any key to continue ");
    // The shadow: dark grey on black over what was there.
    for (int r = 5; r <= 10; ++r) {
        EXPECT_EQ(s.Attr(56, r), 0x08) << r;
        EXPECT_EQ(s.Attr(57, r), 0x08) << r;
        // The shadow is two columns wide, so column 58 still has the busy screen's colour for its
        // row, 35 on row 5.
        EXPECT_EQ(s.Attr(58, r), static_cast<std::uint8_t>(r * 7)) << r;
    }
    for (int c = 27; c <= 57; ++c) EXPECT_EQ(s.Attr(c, 11), 0x08) << c;
    // The shadow below starts two columns in from the frame's left edge at 25, so column 26 is
    // still clear of it.
    EXPECT_NE(s.Attr(26, 11), 0x08);
    // Command bars blanked in brown.
    EXPECT_EQ(s.Attr(1, 1) & 0x70, 0x60);
    EXPECT_EQ(s.Attr(80, 25) & 0x70, 0x60);
    EXPECT_EQ(s.Row(1), std::string(80, ' '));
    // The buzz: a 75 ms tone, then 500 ms of silence.
    ASSERT_EQ(console.tones.size(), 1u);
    EXPECT_EQ(console.tones[0].second, 75u);
    // 75 + 500 = 575 ms: the clock stands still while the box waits for its key.
    EXPECT_EQ(console.nowMs, 575u);
}

// The frame is the message plus 4 columns, with the message counted as 27 if shorter, and is
// centred on the 80 columns. 39 characters give 43 columns, 18 free on the left, so the box runs
// from 19 to 61; 72 give 76 columns, from 3 to 78.
TEST(ShowError, BoxWidthFollowsTheMessage) {
    struct Case {
        std::string message;
        int left, right;
    } cases[] = {
        {"Short", 25, 55},                                       // at least 27 wide
        {std::string(27, 'M'), 25, 55},
        {std::string(39, 'M'), 19, 61},
        {"Disk Full !! Can NOT \"CLEANUP\" Database", 19, 61},
        {std::string(72, 'M'), 3, 78},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        InitScreen();
        RecordScreensAtKeyReads(console);
        console.Type({Enter});
        ShowError(c.message, 10);
        const ScreenShot s = ScreensAtKeyReads().back();
        EXPECT_EQ(s.Text(c.left, 10, 1), "╔") << c.message;
        EXPECT_EQ(s.Text(c.right, 10, 1), "╗") << c.message;
        // The box is seven rows high whatever its width: from row 10 its bottom edge is on row 16
        // and its message on row 13.
        EXPECT_EQ(s.Text(c.left, 16, 1), "╚") << c.message;
        EXPECT_NE(s.Row(13).find(c.message), std::string::npos) << c.message;
    }
}

TEST(CheckIoError, NoErrorDrawsNothing) {
    HeadlessConsole console;
    BusyScreen();
    const ScreenBeneath before;
    // None as the code means that the pending DOS error decides, and here no operation has left
    // one.
    EXPECT_EQ(CheckIoError(true, DosError::None), IoAnswer::Ok);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(before.NotBack(), "");
}

TEST(CheckIoError, MissingFileOffersAbortAndRetry) {
    for (const char* answer : {"r", "R", "a", "A"}) {
        HeadlessConsole console;
        TempDir dir;
        BusyScreen();
        const ScreenBeneath before;
        RecordFile f;
        DosAssign(f, "MISSING.DB");
        // Opening a file that does not exist leaves its error pending, and CheckIoError picks it
        // up from there. No other DOS call may come in between.
        DosReset(f, 115);
        RecordScreensAtKeyReads(console);
        // Enter, Esc, other letters and extended keys do nothing.
        console.Type({Enter, Esc, "x", F10, answer});
        const IoAnswer result = CheckIoError(true, DosError::None);
        EXPECT_EQ(result, answer[0] == 'r' || answer[0] == 'R' ? IoAnswer::Retry : IoAnswer::Abort) << answer;
        EXPECT_TRUE(console.ScriptDone());
        EXPECT_EQ(console.bells, 1) << "one bell with the box, none for ignored keys";
        EXPECT_TRUE(console.tones.empty());
        EXPECT_EQ(before.NotBack(), "");
        EXPECT_EQ(DosIoResult(), DosError::None) << "the pending error was taken";

        // The first key read, so the box is seen before the ignored keys have had a chance to
        // change it.
        const ScreenShot s = ScreensAtKeyReads().front();
        // The line character takes several bytes in UTF-8, so it cannot be repeated with string's
        // count constructor and is appended 48 times.
        EXPECT_EQ(s.Text(16, 14, 50), "╔" + [] { std::string t; for (int i = 0; i < 48; ++i) t += "═"; return t; }() + "╗");
        EXPECT_EQ(s.Text(16, 20, 1), "╚");
        EXPECT_EQ(s.Text(65, 20, 1), "╝");
        EXPECT_EQ(s.Text(39, 15, 5), "Error");
        EXPECT_EQ(s.Attr(39, 15), 0x24);
        EXPECT_EQ(s.Text(17, 17, 48), std::string(18, ' ') + "File NOT Found" + std::string(16, ' '));
        // The text itself starts at column 17 + 18 = 35. Column 34 is the blank before it, which
        // has the message's colour too.
        EXPECT_EQ(s.Attr(34, 17), 0x24);
        EXPECT_EQ(s.Text(17, 19, 48), std::string(17, ' ') + " Abort     Retry " + std::string(14, ' '));
        EXPECT_EQ(s.Attr(17, 19), 0x7E);
        EXPECT_EQ(s.Attr(64, 19), 0x7E);
        // 17 blanks from column 17 and the blank before the word put the "A" at 35; the "R" is ten
        // columns on, at 45. The letters to press stand out from the rest of their words.
        EXPECT_EQ(s.Attr(35, 19), 0x7E) << "A";
        EXPECT_EQ(s.Attr(36, 19), 0x70) << "bort";
        EXPECT_EQ(s.Attr(45, 19), 0x7E) << "R";
        EXPECT_EQ(s.Attr(46, 19), 0x70) << "etry";
        EXPECT_EQ(s.Attr(66, 15), 0x08) << "shadow";
        EXPECT_EQ(s.Attr(18, 21), 0x08) << "shadow";
        EXPECT_EQ(Console.cursorShape, CursorInsert);
    }
}

TEST(CheckIoError, WithoutRetryOnlyAbortIsOffered) {
    HeadlessConsole console;
    TempDir dir;
    InitScreen();
    RecordFile f;
    // The directory is missing as well as the file, so the error is the one for a path and not the
    // one for a file.
    DosAssign(f, "SUB\\MISSING.DB");
    DosReset(f, 115);
    RecordScreensAtKeyReads(console);
    // Both forms of "r" are read and ignored; only the "a" ends the wait, which ScriptDone
    // confirms.
    console.Type({"r", "R", "a"});
    EXPECT_EQ(CheckIoError(false, DosError::None), IoAnswer::Abort);
    EXPECT_TRUE(console.ScriptDone());
    const ScreenShot s = ScreensAtKeyReads().front();
    EXPECT_NE(s.Row(17).find("Path NOT Found"), std::string::npos);
    EXPECT_EQ(s.Text(42, 19, 7), " Abort ");
    EXPECT_EQ(s.Attr(43, 19), 0x7E);
    EXPECT_EQ(s.Attr(44, 19), 0x70);
    EXPECT_EQ(s.Row(19).find("Retry"), std::string::npos);
}

TEST(CheckIoError, AGivenCodeReplacesAndClearsThePendingError) {
    using enum DosError;
    struct Case {
        // Codes that have no text of their own, such as 6, are allowed and show the general
        // message.
        DosError code;
        const char* message;
    } cases[] = {
        {PrinterOffLine, "Printer OFF LINE ?"}, {FileNotOpen, "FIle NOT Opened"},
        {DiskFull, "Disk Full, Change Disk"}, {OutOfPaper, "Printer Out of Paper"},
        {DosError{6}, "UnKnown Error"}, {GeneralFailure, "UnKnown Error"},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        InitScreen();
        RecordFile f;
        DosAssign(f, "MISSING.DB");
        DosReset(f, 115);   // a pending "File NOT Found"
        RecordScreensAtKeyReads(console);
        console.Type({"a"});
        EXPECT_EQ(CheckIoError(true, c.code), IoAnswer::Abort);
        const ScreenShot s = ScreensAtKeyReads().front();
        const std::string row = s.Text(17, 17, 48);
        const int length = static_cast<int>(std::strlen(c.message));
        // The message starts (50 - length) / 2 cells into the 48 inside the frame, rounded down:
        // "Printer OFF LINE ?" has 18 characters and starts after 16, "UnKnown Error" has 13 and
        // starts after 18.
        EXPECT_EQ(row.substr(static_cast<std::size_t>((50 - length) / 2), static_cast<std::size_t>(length)), c.message)
            << DosErrorNumber(c.code);
        EXPECT_EQ(DosIoResult(), DosError::None) << "the pending error was cleared";
    }
}

// Each name stands for the PC's number, which the user sees as a run-time error's exit
// status; the message is looked up by the number as the program's codes arrive.
TEST(IoErrorText, EveryListedCode) {
    using enum DosError;
    struct Case {
        DosError code;
        int number;
        const char* text;
    } cases[] = {
        {FileNotFound, 2, "File NOT Found"},
        {PathNotFound, 3, "Path NOT Found"},
        {TooManyOpenFiles, 4, "Too Many Open Files"},
        {AccessDenied, 5, "File Access Denied"},
        {InvalidDrive, 15, "Invalid Drive Number"},
        {DiskRead, 100, "Disk Read Error"},
        {DiskWrite, 101, "Disk Write Error"},
        {FileNotAssigned, 102, "File NOT Assigned"},
        {FileNotOpen, 103, "FIle NOT Opened"},
        {NotOpenForInput, 104, "File NOT Opened for Input"},
        {NotOpenForOutput, 105, "File NOT Opened for Output"},
        {DiskFull, 111, "Disk Full, Change Disk"},
        {PrinterOffLine, 112, "Printer OFF LINE ?"},
        {CheckPrinter, 113, "Check Printer"},
        {WriteProtected, 150, "Disk is Write Protected"},
        {UnknownUnit, 151, "UnKnown Unit"},
        {NotReady, 152, "Drive or Printer NOT Ready"},
        {SeekError, 156, "Disk Seek Error"},
        {UnknownMedia, 157, "Unknown Media Type"},
        {OutOfPaper, 159, "Printer Out of Paper"},
        {WriteFault, 160, "Drive or Printer Write Fault"},
        {ReadFault, 161, "Device Read Fault"},
        {HardwareFailure, 162, "Hardware Failure"},
        {NameTooLong, 163, "File Name Too Long"},
        {None, 0, "UnKnown Error"},
        {GeneralFailure, 31, "UnKnown Error"},
        {HeapOverflow, 203, "UnKnown Error"},
        {DosError{1}, 1, "UnKnown Error"},
        {DosError{153}, 153, "UnKnown Error"},
        {DosError{0xFFFF}, 0xFFFF, "UnKnown Error"},
    };
    for (const Case& c : cases) {
        // Checked apart from the text, because the text is looked up by plain number below: a name
        // given the wrong number would not show there.
        EXPECT_EQ(DosErrorNumber(c.code), c.number) << c.text;
        // The contents are compared, not the pointers. Code 0 also gives "UnKnown Error", so a
        // caller has to sort out None before it asks for a text.
        EXPECT_STREQ(IoErrorText(static_cast<DosError>(c.number)), c.text) << c.number;
    }
}
