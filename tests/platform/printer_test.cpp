// The printer device: status decoding, the destinations of BRANTOK_PRINTER, the spooler
// found when it is unset, and commands that fail or stop reading.

#include "platform/print/print_helper.h"
#include "platform/print/printer.h"
#include "support/disk_limit.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// A print run under way to a file in a fresh directory, with a disk that may be filled.
struct PrintingToAFile {
    HeadlessConsole console;
    TempDir dir;
    std::string out = dir.File("printer.prn");
    DiskLimit disk;
    PrintingToAFile() {
        SetPrinterDestinationForTest(out);
        PrnOpen();
    }
};

}  // namespace

TEST(PrinterStatus, DecodesTheBitsInTheirOrder) {
    struct Case {
        std::uint8_t status;
        DosError code;
    } cases[] = {
        {0x90, DosError::None},     // not busy, selected
        {0x10, DosError::None},     // selected
        {0xD1, DosError::None},     // time-out, acknowledge and busy are not looked at
        {0x00, DosError::PrinterOffLine},   // not selected
        {0x08, DosError::PrinterOffLine},   // not selected comes before the I/O error
        {0x18, DosError::CheckPrinter},   // selected with an I/O error
        {0x20, DosError::OutOfPaper},   // out of paper comes first of all
        {0x38, DosError::OutOfPaper},
        {0x30, DosError::OutOfPaper},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePrinterStatus(c.status), c.code) << "status byte " << int(c.status);
}

TEST(PrinterStatus, ForcedStatusByteWins) {
    HeadlessConsole console;
    TempDir dir;
    SetPrinterDestinationForTest(dir.File("out.prn"));
    ForcePrinterStatusForTest(0x30);
    EXPECT_EQ(PrinterStatus(0), DosError::OutOfPaper);
    ForcePrinterStatusForTest(-1);
    EXPECT_EQ(PrinterStatus(0), DosError::None);
}

TEST(Printer, FileDestinationGetsTheBytesAndIsAppendedToPerRun) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("printer.prn");
    SetPrinterDestinationForTest(out);
    EXPECT_EQ(PrinterStatus(0), DosError::None);
    for (int run = 0; run < 2; ++run) {
        PrnOpen();
        EXPECT_EQ(PrinterStatus(0), DosError::None);
        PrnWrite(AllBytes());
        PrnWrite("\x0C\x12");
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::None);
    }
    const std::string once = AllBytes() + "\x0C\x12";
    EXPECT_EQ(ReadAll(out), once + once);
    EXPECT_EQ(PrinterStatus(1), DosError::PrinterOffLine) << "there is no second printer";
}

// A write the destination refuses is the caller's to send again (Retry sends the line
// again): none of it may stay queued, or the line would reach the printer twice. Here the
// file may grow no further, until the user has made room.
TEST(Printer, AFailedWriteIsNotSentAgainWithTheRetry) {
    PrintingToAFile printing;
    const std::string& out = printing.out;
    DiskLimit& disk = printing.disk;
    PrnWrite("line 1\r\n");
    disk.Set(8);
    PrnWrite("line 2\r\n");
    const DosError failed = PrnIoResult();
    disk.Lift();
    EXPECT_EQ(failed, DosError::WriteFault);
    EXPECT_EQ(PrinterStatus(0), DosError::None);
    PrnWrite("line 2\r\n");   // Retry
    PrnClose();
    EXPECT_EQ(PrnIoResult(), DosError::None);
    EXPECT_EQ(ReadAll(out), "line 1\r\nline 2\r\n");
}

// A disk that fills in the middle of a line keeps the bytes of it that it took: Retry
// goes on with the rest, so the line is in the file once and whole, wherever it was cut
// and however often the Retry fails again.
TEST(Printer, ALineCutByAFullDiskIsFinishedByTheRetry) {
    const std::string first = "line 1\r\n";
    const std::string cut = "DESC 22      P00022  DESC 22\r\n";
    const std::size_t end = first.size() + cut.size();
    const std::vector<std::vector<rlim_t>> limits = {
        {first.size() + 1}, {first.size() + 9}, {end - 2}, {end - 1},
        {first.size() + 3, first.size() + 3, end - 4},   // Retry fails again, and again part way
        {first.size() + 5, first.size() + 20},
    };
    for (const std::vector<rlim_t>& steps : limits) {
        SCOPED_TRACE("first cut at " + std::to_string(steps.front()) + ", " + std::to_string(steps.size()) + " cuts");
        PrintingToAFile printing;
        const std::string& out = printing.out;
        DiskLimit& disk = printing.disk;
        PrnWrite(first);
        for (const rlim_t limit : steps) {
            disk.Set(limit);
            PrnWrite(cut);   // the first write, then each Retry that fails again
            EXPECT_EQ(PrnIoResult(), DosError::WriteFault);
            EXPECT_EQ(std::filesystem::file_size(out), limit) << "the disk took what it had room for";
        }
        disk.Lift();
        PrnWrite(cut);   // the Retry once there is room
        EXPECT_EQ(PrnIoResult(), DosError::None);
        PrnWrite("next\r\n");
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::None);
        EXPECT_EQ(ReadAll(out), first + cut + "next\r\n");
    }
}

// The same on a small file system that is really full (a tmpfs of 16 KiB, filled but for
// one page): the cut comes where the page ends. Skipped where no file system can be mounted.
TEST(Printer, ALineCutOnAFullFileSystemIsFinishedByTheRetry) {
    HeadlessConsole console;
    TempDir dir;
    const std::string mount = dir.File("small");
    std::filesystem::create_directory(mount);
    if (std::system(("mount -t tmpfs -o size=16k tmpfs " + mount + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
    struct Unmount {
        std::string at;
        ~Unmount() { (void)!std::system(("umount " + at).c_str()); }
    } unmount{mount};
    const std::string filler = mount + "/filler";
    {
        std::ofstream f(filler, std::ios::binary);
        const std::string page(4096, 'x');
        while (f.write(page.data(), page.size()) && f.flush()) {
        }
    }
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 4096);   // one page free
    const std::string out = mount + "/printer.prn";
    SetPrinterDestinationForTest(out);
    const std::string first(4090, '-');
    const std::string cut = "DESC 22      P00022  DESC 22\r\n";
    PrnOpen();
    PrnWrite(first);
    ASSERT_EQ(PrnIoResult(), DosError::None);
    PrnWrite(cut);
    EXPECT_EQ(PrnIoResult(), DosError::WriteFault);
    EXPECT_EQ(std::filesystem::file_size(out), 4096u) << "the line was cut where the page ends";
    std::filesystem::remove(filler);
    PrnWrite(cut);   // Retry
    EXPECT_EQ(PrnIoResult(), DosError::None);
    PrnClose();
    EXPECT_EQ(PrnIoResult(), DosError::None);
    EXPECT_EQ(ReadAll(out), first + cut);
}

TEST(Printer, NoDestinationIsOffLineAndWritesFail) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("");
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnWrite("line\r\n");
    EXPECT_EQ(PrnIoResult(), DosError::WriteFault);
    EXPECT_EQ(PrnIoResult(), DosError::None) << "read once and cleared";
    PrnClose();
    EXPECT_FALSE(PrnIsOpen());
}

TEST(Printer, UnopenableFileIsOffLineUntilItCanBeOpened) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("spool/printer.prn");
    SetPrinterDestinationForTest(out);
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    // The user sets the printer right; the next check finds it.
    std::filesystem::create_directory(dir.File("spool"));
    EXPECT_EQ(PrinterStatus(0), DosError::None);
    PrnWrite("after the fix\r\n");
    PrnClose();
    EXPECT_EQ(PrnIoResult(), DosError::None);
    EXPECT_EQ(ReadAll(out), "after the fix\r\n");
}

TEST(Printer, CommandReadsTheBytesOnItsInput) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("copy.prn");
    // More than a pipe holds, so that the command must be reading while we write.
    std::string big;
    for (int i = 0; i < 1000; ++i) big += AllBytes();
    // Blanks between words do not count; an argument ending in .pdf is the command's.
    for (const std::string& name : {out, dir.File("copy.pdf")}) {
        SetPrinterDestinationForTest("|  tee   " + name);
        PrnOpen();
        EXPECT_EQ(PrinterStatus(0), DosError::None) << name;
        PrnWrite(big);
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::None) << name;
        EXPECT_EQ(ReadAll(name), big) << name;
    }
}

TEST(Printer, CommandThatCannotBeStartedIsOffLine) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("|no-such-printer-command-here -x");
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnOpen();
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnClose();
    SetPrinterDestinationForTest("|");
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
}

// Also when the program was started with SIGCHLD ignored, which would have the system
// reap the command before its end could be read.
TEST(Printer, CommandThatFailsIsReportedAtClose) {
    for (const auto childSignal : {SIG_DFL, SIG_IGN}) {
        HeadlessConsole console;
        std::signal(SIGCHLD, childSignal);
        SetPrinterDestinationForTest("|false");
        PrnOpen();
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::WriteFault)
            << (childSignal == SIG_IGN ? "SIGCHLD ignored" : "SIGCHLD as usual");
        std::signal(SIGCHLD, SIG_DFL);
    }
}

TEST(Printer, CommandThatStopsReadingIsAFaultNotTheProgramsEnd) {
    HeadlessConsole console;
    SetPrinterDestinationForTest("|head -c 10");
    PrnOpen();
    const std::string chunk(4096, 'x');
    bool faulted = false;
    for (int i = 0; i < 4096 && !faulted; ++i) {
        if (PrinterStatus(0) == DosError::CheckPrinter) {
            faulted = true;
            break;
        }
        PrnWrite(chunk);
        faulted = PrnIoResult() == DosError::WriteFault;
    }
    EXPECT_TRUE(faulted);
    PrnClose();
    PrnIoResult();
}

namespace {

// The processes this test process has started that still run.
std::vector<int> LiveChildren() {
    std::vector<int> pids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        for (int pid = 0; in >> pid;) pids.push_back(pid);
    }
    return pids;
}

std::uint64_t RealMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

// A command that ends with a failure mid-run is reported by the next look at the status;
// the look after that (Retry) starts it again, and it is given what the run sent before.
// Found right after a write, that write counts as failed: Retry sends it again.
TEST(Printer, CommandThatFailsMidRunIsStartedAgainWithTheWholeRun) {
    struct Case {
        const char* name;
        bool foundRightAfterTheWrite;
    } cases[] = {{"found right after the write", true}, {"found at a later look", false}};
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        const std::string out = dir.File("out.prn");
        const std::string script = dir.File("printer.sh");
        // The first run takes one line and fails a moment later; later runs print it all.
        WriteScript(script, "if [ -e '" + dir.File("failed") + "' ]; then cat > '" + out + "'; exit 0; fi\n"
                            "touch '" + dir.File("failed") + "'; head -n 1 > /dev/null; sleep 0.3; exit 1\n");
        SetPrinterDestinationForTest("|" + script);
        PrnOpen();
        ASSERT_EQ(PrinterStatus(0), DosError::None) << c.name;
        PrnWrite("line 1\r\n");
        EXPECT_EQ(PrnIoResult(), DosError::None) << c.name;
        if (!c.foundRightAfterTheWrite) {
            EXPECT_EQ(PrinterStatus(0), DosError::None) << c.name;
        }
        usleep(800000);
        EXPECT_EQ(PrinterStatus(0), DosError::CheckPrinter) << c.name;
        EXPECT_EQ(PrinterStatus(0), DosError::None) << c.name << ": started again";
        if (c.foundRightAfterTheWrite) PrnWrite("line 1\r\n");
        PrnWrite("line 2\r\n");
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::None) << c.name;
        EXPECT_FALSE(PrnIsOpen()) << c.name;
        EXPECT_EQ(ReadAll(out), "line 1\r\nline 2\r\n") << c.name;
    }
}

TEST(Printer, CommandThatFailsAtTheEndIsClosedAgainWithTheWholeRun) {
    HeadlessConsole console;
    TempDir dir;
    const std::string out = dir.File("out.prn");
    const std::string script = dir.File("printer.sh");
    WriteScript(script, "cat > '" + out + "'; [ -e '" + dir.File("failed") + "' ] && exit 0\n"
                        "touch '" + dir.File("failed") + "'; exit 1\n");
    SetPrinterDestinationForTest("|" + script);
    PrnOpen();
    PrnWrite("the whole report\r\n");
    PrnClose();
    EXPECT_EQ(PrnIoResult(), DosError::WriteFault);
    EXPECT_TRUE(PrnIsOpen()) << "Retry closes again";
    PrnClose();
    EXPECT_EQ(PrnIoResult(), DosError::None);
    EXPECT_FALSE(PrnIsOpen());
    EXPECT_EQ(ReadAll(out), "the whole report\r\n");
}

// A command that never reads: the write waits, A ends the wait at once, the abort ends
// the command within a moment and leaves nothing running.
TEST(Printer, AStruckWhileACommandTakesNothingEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        bool duringClose;   // A struck while the close waits for the command, not a write
    } cases[] = {{"write", false}, {"close", true}};
    for (const Case& c : cases) {
        HeadlessConsole console;
        SetPrinterDestinationForTest("|sleep 60");
        PrnOpen();
        ASSERT_EQ(PrinterStatus(0), DosError::None) << c.name;
        console.TypeAfterPolls(10, {"x", "A"});
        const std::uint64_t start = RealMs();
        if (!c.duringClose) {
            PrnWrite(std::string(1 << 20, 'x'));   // far more than a pipe holds
            EXPECT_TRUE(PrnAbortRequested()) << c.name;
            PrnAbort();
            PrnWrite("\x0C\x12");
        } else {
            PrnWrite("a line\r\n");
        }
        PrnClose();
        EXPECT_TRUE(PrnAbortRequested()) << c.name;
        if (c.duringClose) {
            EXPECT_TRUE(PrnIsOpen()) << c.name << ": open until the abort has been shown";
            PrnClose();
        }
        EXPECT_LT(RealMs() - start, 1500u) << c.name;
        EXPECT_EQ(PrnIoResult(), DosError::None) << c.name;
        EXPECT_FALSE(PrnIsOpen()) << c.name;
        EXPECT_TRUE(LiveChildren().empty()) << c.name;
        EXPECT_TRUE(console.ScriptDone()) << c.name << ": the other key was taken too";
    }
}

TEST(Printer, WithoutTheHelperThereIsNoPdfAndNoSpooler) {
    HeadlessConsole console;
    TempDir dir;
    SetPrintHelperForTest("");
    for (const bool set : {false, true}) {
        if (set) {
            SetPrinterDestinationForTest(dir.File("report.pdf"));
        } else {
            unsetenv("BRANTOK_PRINTER");
        }
        EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
        PrnOpen("MASTER.LST");
        EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
        PrnAbort();
        PrnClose();
    }
}

TEST(Printer, PdfDestinationGetsEachRunRenderedReplacingTheLast) {
    HeadlessConsole console;
    TempDir dir;
    SetPrintHelperForTest(BRANTOK_TEST_PRINT_HELPER);
    const std::string pdf = dir.File("report.PDF");
    SetPrinterDestinationForTest(pdf);
    for (const char* text : {"FIRST RUN", "SECOND"}) {
        PrnOpen("MASTER.LST");
        ASSERT_EQ(PrinterStatus(0), DosError::None);
        PrnWrite(std::string("\x12   ") + text + "\r\n\x0C\x12\r\n");
        PrnClose();
        EXPECT_EQ(PrnIoResult(), DosError::None);
        const std::string bytes = ReadAll(pdf);
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        const std::string txt = dir.File("text.txt");
        ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + txt + "'").c_str()), 0);
        EXPECT_EQ(ReadAll(txt), std::string(text) + "\n\n\f") << "one page, the run's text only";
    }
    // A directory that cannot take the file is no printer.
    SetPrinterDestinationForTest(dir.File("missing/report.pdf"));
    PrnOpen("MASTER.LST");
    EXPECT_EQ(PrinterStatus(0), DosError::PrinterOffLine);
    PrnAbort();
    PrnClose();
    EXPECT_TRUE(LiveChildren().empty());
}

// A wrapper script that starts children of its own (a `sleep` in the background, and
// one that ignores SIGTERM): Abort ends the whole group and reaps it, so none of them is
// left running with another parent.
TEST(Printer, AWrapperScriptsChildrenEndWithItAtAbort) {
    HeadlessConsole console;
    TempDir dir;
    const std::string pids = dir.File("pids");
    const std::string script = dir.File("wrapper.sh");
    WriteScript(script, "sleep 60 & echo $! > '" + pids + "'\n"
                        "(trap '' TERM; sleep 60) & echo $! >> '" + pids + "'\n"
                        "sleep 60 > /dev/null\n");
    SetPrinterDestinationForTest("|" + script);
    PrnOpen();
    ASSERT_EQ(PrinterStatus(0), DosError::None);
    for (int i = 0; i < 200 && ReadAll(pids).size() < 4; ++i) usleep(10000);
    std::vector<pid_t> children;
    std::istringstream in(ReadAll(pids));
    for (pid_t p; in >> p;) children.push_back(p);
    ASSERT_EQ(children.size(), 2u);
    console.TypeAfterPolls(2, {"A"});
    PrnWrite(std::string(1 << 20, 'x'));   // the wrapper reads nothing: the write waits
    PrnAbort();
    PrnClose();
    for (const pid_t p : children) EXPECT_NE(kill(p, 0), 0) << "child " << p << " survived";
    EXPECT_TRUE(LiveChildren().empty());
}
