// The printer device: status decoding, the destinations of BRANTOK_PRINTER, the spooler
// found when it is unset, and commands that fail or stop reading.

#include "platform/printer.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Every byte value once, the printer's control bytes among them.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

}  // namespace

TEST(PrinterStatus, DecodesTheBitsInTheirOrder) {
    struct Case {
        std::uint8_t status;
        std::int16_t code;
    } cases[] = {
        {0x90, 0},     // not busy, selected
        {0x10, 0},     // selected
        {0xD1, 0},     // time-out, acknowledge and busy are not looked at
        {0x00, 112},   // not selected
        {0x08, 112},   // not selected comes before the I/O error
        {0x18, 113},   // selected with an I/O error
        {0x20, 159},   // out of paper comes first of all
        {0x38, 159},
        {0x30, 159},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePrinterStatus(c.status), c.code) << "status byte " << int(c.status);
}

TEST(PrinterStatus, ForcedStatusByteWins) {
    HeadlessConsole console;
    TempDir dir;
    SetPrinterDestinationForTest(dir.File("out.prn"));
    ForcePrinterStatusForTest(0x30);
    EXPECT_EQ(PrinterStatus(0), 159);
    ForcePrinterStatusForTest(-1);
    EXPECT_EQ(PrinterStatus(0), 0);
}

TEST(Printer, FileDestinationGetsTheBytesAndIsAppendedToPerRun) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("printer.prn");
    SetPrinterDestinationForTest(out);
    EXPECT_EQ(PrinterStatus(0), 0);
    for (int run = 0; run < 2; ++run) {
        PrnOpen();
        EXPECT_EQ(PrinterStatus(0), 0);
        PrnWrite(AllBytes());
        PrnWrite("\x0C\x12");
        PrnClose();
        EXPECT_EQ(PrnIoResult(), 0);
    }
    const std::string once = AllBytes() + "\x0C\x12";
    EXPECT_EQ(ReadAll(out), once + once);
    EXPECT_EQ(PrinterStatus(1), 112) << "there is no second printer";
}

TEST(Printer, NoDestinationIsOffLineAndWritesFail) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("");
    EXPECT_EQ(PrinterStatus(0), 112);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), 112);
    PrnWrite("line\r\n");
    EXPECT_EQ(PrnIoResult(), 160);
    EXPECT_EQ(PrnIoResult(), 0) << "read once and cleared";
    PrnClose();
    EXPECT_FALSE(PrnIsOpen());
}

TEST(Printer, UnopenableFileIsOffLineUntilItCanBeOpened) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("spool/printer.prn");
    SetPrinterDestinationForTest(out);
    EXPECT_EQ(PrinterStatus(0), 112);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), 112);
    // The user sets the printer right; the next check finds it.
    std::filesystem::create_directory(dir.File("spool"));
    EXPECT_EQ(PrinterStatus(0), 0);
    PrnWrite("after the fix\r\n");
    PrnClose();
    EXPECT_EQ(PrnIoResult(), 0);
    EXPECT_EQ(ReadAll(out), "after the fix\r\n");
}

TEST(Printer, CommandReadsTheBytesOnItsInput) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("copy.prn");
    SetPrinterDestinationForTest("|  tee   " + out);   // blanks between words do not count
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), 0);
    // More than a pipe holds, so that the command must be reading while we write.
    std::string big;
    for (int i = 0; i < 1000; ++i) big += AllBytes();
    PrnWrite(big);
    PrnClose();
    EXPECT_EQ(PrnIoResult(), 0);
    EXPECT_EQ(ReadAll(out), big);
}

TEST(Printer, CommandThatCannotBeStartedIsOffLine) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("|no-such-printer-command-here -x");
    EXPECT_EQ(PrinterStatus(0), 112);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), 112);
    PrnClose();
    SetPrinterDestinationForTest("|");
    EXPECT_EQ(PrinterStatus(0), 112);
}

TEST(Printer, CommandThatFailsIsReportedAtClose) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("|false");
    PrnOpen();
    PrnClose();
    EXPECT_EQ(PrnIoResult(), 160);
}

TEST(Printer, CommandThatStopsReadingIsAFaultNotTheProgramsEnd) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("|head -c 10");
    PrnOpen();
    const std::string chunk(4096, 'x');
    bool faulted = false;
    for (int i = 0; i < 4096 && !faulted; ++i) {
        if (PrinterStatus(0) == 113) {
            faulted = true;
            break;
        }
        PrnWrite(chunk);
        faulted = PrnIoResult() == 160;
    }
    EXPECT_TRUE(faulted);
    PrnClose();
    PrnIoResult();
}

TEST(Printer, UnsetUsesTheSpoolerOnlyWithADefaultDestination) {
    HeadlessConsole console;
    TempDir dir;
    const std::string bin = dir.File("bin");
    std::filesystem::create_directory(bin);
    const std::string printed = dir.File("spooled.prn");
    WriteScript(bin + "/lp", "[ \"$1 $2\" = \"-o raw\" ] || exit 3\ncat > '" + printed + "'\n");
    WriteScript(bin + "/lpstat", "echo 'no system default destination'\n");
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    unsetenv("BRANTOK_PRINTER");

    EXPECT_EQ(PrinterDestination(), "");
    EXPECT_EQ(PrinterStatus(0), 112);

    WriteScript(bin + "/lpstat", "echo 'system default destination: office'\n");
    EXPECT_EQ(PrinterDestination(), "|lp -o raw");
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), 0);
    PrnWrite("page\x0C\x12\r\n");
    PrnClose();
    EXPECT_EQ(PrnIoResult(), 0);
    EXPECT_EQ(ReadAll(printed), "page\x0C\x12\r\n");

    // The variable, when set, is the destination whatever the spooler says.
    setenv("BRANTOK_PRINTER", dir.File("file.prn").c_str(), 1);
    EXPECT_EQ(PrinterDestination(), dir.File("file.prn"));
    setenv("BRANTOK_PRINTER", "", 1);
    EXPECT_EQ(PrinterDestination(), "");
    setenv("PATH", savedPath.c_str(), 1);
}
