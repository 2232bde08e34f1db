#include "reports/print_run.h"

#include "database/live_changes.h"
#include "database/open_database.h"
#include "database/part_record.h"
#include "help/help_pages.h"
#include "list/list_view.h"
#include "platform/console/console.h"
#include "platform/print/printer.h"
#include "reports/print_layout.h"
#include "screen/error_boxes.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

// The print window's text area (absolute) and its rows.
constexpr int AreaLeft = 22, AreaTop = 7, AreaRight = 59, AreaBottom = 21;
constexpr int FileNameRow = 2;
constexpr int CreatingRow = 8;
constexpr int StatusRow = 14;
constexpr std::uint8_t WindowText = TextAttr(Yellow, Blue);
constexpr std::uint8_t StatusText = TextAttr(Black, Cyan);
constexpr std::uint8_t StatusBlink = TextAttr(Black, Cyan, true);

// The print file of one run; closed on every way out of the run, an unwinding end of
// the program included.
struct PrintFile {
    TextFile file;
    PrintFile() = default;
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;
    ~PrintFile() {
        if (DosIsOpen(file)) {
            DosClose(file);
            DosIoResult();
            // A file the disk cannot finish is closed as far as it was written.
            DosAbandon(file);
        }
    }
};

// "PRN" closed on every way out of a print; left open, the run was abandoned.
struct PrinterGuard {
    PrinterGuard() = default;
    PrinterGuard(const PrinterGuard&) = delete;
    PrinterGuard& operator=(const PrinterGuard&) = delete;
    ~PrinterGuard() {
        if (PrnIsOpen()) {
            PrnAbort();
            PrnClose();
            PrnIoResult();
        }
    }
};

void ShowCentred(const std::string& text, int row) { WriteAt(Justify(text, 37, JustifyMode::Centre), 1, row); }

void ShowStatus(const std::string& text, std::uint8_t attr) {
    ConGotoXY(1, StatusRow);
    ConSetAttr(attr);
    ConClrEol();
    ShowCentred(text, StatusRow);
}

// The printer's word after an operation on it: its status, else its own pending error.
DosError PrinterCode() {
    const DosError status = PrinterStatus(0);
    const DosError pending = PrnIoResult();
    return status != DosError::None ? status : pending;
}

// The printer check of every step of a print: the box on trouble, Retry checks again.
bool PrinterReady() {
    for (;;) {
        LastIoResult = CheckIoError(true, PrinterCode());
        if (LastIoResult == IoAnswer::Ok) return true;
        if (LastIoResult == IoAnswer::Abort) return false;
    }
}

bool TakeDatabaseSize(ReportTotals& totals) {
    return RetryUntilDone([&] { totals.databaseSize = static_cast<std::int32_t>(DosFileSize(DatabaseFile)); });
}

bool ReadPart(const IndexEntry& entry) {
    return RetryUntilDone([&] { ReadRecord(entry.RecordNo); });
}

// Creates the print file, replacing any of that name, and makes sure the estimate of
// its size fits the free space; a file that would not fit is deleted again.
bool CreatePrintFile(TextFile& file, const std::string& path, int count) {
    for (;;) {
        DosAssign(file, path);
        if (!RetryUntilDone([&] { DosRewrite(file); })) return false;
        if (EstimatedPrintFileSize(count) <= FreeSpace) return true;
        DosClose(file);
        DosErase(path);
        LastIoResult = CheckIoError(true, DosError::DiskFull);
        if (LastIoResult == IoAnswer::Abort) return false;
    }
}

// The list part of PrintList: pages of part lines, the totals gathered.
bool WriteList(TextFile& file, const std::string& title, const IndexEntry* table, int count,
               ReportTotals& totals, std::int16_t& page, std::int16_t& line) {
    if (count <= 0) return true;
    if (!WritePageHeader(file, title, page, line)) return false;
    for (int i = 0; i < count; ++i) {
        if (line > RecordsPerPage && !WritePageHeader(file, title, page, line)) return false;
        if (!ReadPart(table[i])) return false;
        if (!WritePartLine(file, CurrentPart)) return false;
        ++line;
        AddToReportTotals(totals, CurrentPart);
    }
    return true;
}

// Back to the first line of the print file, everything written being in it.
bool ReopenForReading(TextFile& file) {
    if (DosIsOpen(file)) {
        const bool wasWriting = file.forOutput;
        DosClose(file);
        if (wasWriting) {
            LastIoResult = CheckIoError(true, DosError::None);
            if (LastIoResult == IoAnswer::Abort) return false;
        } else {
            DosIoResult();
        }
    }
    return RetryUntilDone([&] { DosResetText(file); });
}

// One line to the printer with the checks before and after it. After Retry at the
// check that follows the write, the status is read again and the line sent again.
bool SendLine(const std::string& bytes) {
    for (;;) {
        if (!PrinterReady()) return false;
        PrnWrite(bytes);
        LastIoResult = CheckIoError(true, PrinterCode());
        if (LastIoResult == IoAnswer::Ok) return true;
        if (LastIoResult == IoAnswer::Abort) return false;
    }
}

// What both print runs hold while they write: the totals gathered, the page and line
// of the print file, its path and the file itself.
struct PrintRun {
    ReportTotals totals;
    std::int16_t page = 1;
    std::int16_t line = 1;
    std::string path;
    PrintFile print;
};

// The start both print runs share: the print window, the database's size for the
// summary, the print file created where it fits.
bool BeginPrintRun(PrintRun& run, const std::string& fileName, int count) {
    OpenPrintWindow(fileName);
    ReadDatabaseSnapshot();
    run.path = PrintFilePath(fileName);
    return TakeDatabaseSize(run.totals) && CreatePrintFile(run.print.file, run.path, count);
}

// The name a print job goes by: the print file's name without its directory.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What is written of the print file so far goes to the disk now (Retry sends it again).
// A print file is written in blocks, and one smaller than a block would otherwise reach
// the disk only when it is closed to be printed: a full disk must show while the file is
// written, where Abort ends the whole run, for a report of any size.
bool FlushPrintFile(TextFile& file) {
    return RetryUntilDone([&] { DosFlush(file); });
}

}  // namespace

std::int32_t EstimatedPrintFileSize(std::int32_t records) {
    return 130 * records + 390 * (records / RecordsPerPage + 1) + 280;
}

std::string PrintFilePath(const std::string& fileName) { return DatabaseDir + fileName; }

void OpenPrintWindow(const std::string& fileName) {
    OpenWindow(21, 7, 60, 21, Blue);
    DrawShadow(21, 7, 60, 21);
    DrawFrame(21, 7, 60, 21);
    ClearCommandBars();
    ConWindow(AreaLeft, AreaTop, AreaRight, AreaBottom);
    ConSetAttr(WindowText);
    ShowCentred("Print Filename : " + fileName, FileNameRow);
    ShowCentred("Creating the Print File ...", CreatingRow);
}

void SendToPrinter(TextFile& printFile) {
    ShowStatus("Strike \"A\" to Abort Printing", StatusBlink);
    ConSetAttr(StatusText);
    if (!ReopenForReading(printFile)) return;
    PrinterGuard guard;
    PrnOpen(FileNameOf(printFile.name));
    bool printing = PrinterReady();
    bool aborted = false;
    int sent = 0;
    while (printing && !DosEof(printFile)) {
        // A struck here, or while the printer was waited for.
        bool abort = PrnAbortRequested();
        if (!abort && ConKeyPressed()) {
            const KeyCode k = ReadKeyCode();
            abort = k == 'A' || k == 'a';
            if (!abort) continue;   // any other key is swallowed
        }
        if (abort) {
            aborted = true;
            PrnAbort();
            ShowStatus("Print Request Aborted !!", StatusText);
            break;
        }
        std::string line;
        bool got = false;
        if (!RetryUntilDone([&] { got = DosReadLine(printFile, line); })) {
            printing = false;
            break;
        }
        if (!got) break;
        line += "\r\n";
        if (!SendLine(line)) {
            printing = false;
            break;
        }
        ++sent;
    }
    if (!printing) return;   // Abort at a check: the guard closes "PRN"
    if (!aborted && PrnAbortRequested()) {   // A struck while the last line was sent
        aborted = true;
        PrnAbort();
        ShowStatus("Print Request Aborted !!", StatusText);
    }
    if (aborted && sent > 0) {
        // The page out and condensed print cancelled, for whoever prints next.
        if (!SendLine(std::string{FormFeed, CondensedOff})) return;
    }
    for (;;) {
        PrnClose();
        LastIoResult = CheckIoError(true, PrnIoResult());
        if (!aborted && PrnAbortRequested()) {   // A struck while the job was finished
            aborted = true;
            ShowStatus("Print Request Aborted !!", StatusText);
            PrnClose();
        }
        if (LastIoResult != IoAnswer::Retry) return;
    }
}

void PrintList(const IndexEntry* table, int count, bool withTotals, const std::string& fileName) {
    {
        PrintRun run;
        bool written = BeginPrintRun(run, fileName, count) &&
                       WriteList(run.print.file, run.path, table, count, run.totals, run.page, run.line) &&
                       FlushPrintFile(run.print.file);
        if (written) {
            run.totals.recordsOutput = static_cast<std::int16_t>(count);
            run.totals.pages = static_cast<std::int16_t>(run.page - 1);
            ShowReportSummary(run.totals);
            if (withTotals) {
                written = WritePageHeader(run.print.file, run.path, run.page, run.line);
                run.totals.pages = static_cast<std::int16_t>(run.page - 1);
                written = written && WriteReportSummary(run.print.file, run.totals);
            } else {
                written = WriteClosingLine(run.print.file);
            }
            written = written && FlushPrintFile(run.print.file);
        }
        if (written) {
            SendToPrinter(run.print.file);
            ShowStatus(" Press any key to continue ", StatusText);
            ReadKeyCode();
        }
    }
    CloseWindow();
}

void PrintTotalsSummary(const IndexEntry* table, int count, const std::string& fileName) {
    {
        PrintRun run;
        bool written = BeginPrintRun(run, fileName, count);
        for (int i = 0; written && i < count; ++i) {
            written = ReadPart(table[i]);
            if (written) AddToReportTotals(run.totals, CurrentPart);
        }
        if (written) {
            run.totals.recordsOutput = static_cast<std::int16_t>(count - run.totals.partsToCleanUp);
            run.totals.pages = 1;
            ShowReportSummary(run.totals);
            // The file is whole on the disk while its figures are shown.
            written = WritePageHeader(run.print.file, run.path, run.page, run.line) &&
                      WriteReportSummary(run.print.file, run.totals) && FlushPrintFile(run.print.file);
        }
        if (written) {
            DrawSubListBar();
            ConWindow(AreaLeft, AreaTop, AreaRight, AreaBottom);
            ConSetAttr(WindowText);
            for (;;) {
                const KeyCode k = WaitCommandKey();
                if (k == KeyEnter || k == KeyF10) break;
                if (k == KeyF4) {
                    SendToPrinter(run.print.file);
                    ConGotoXY(1, StatusRow);
                    ConSetAttr(WindowText);
                    ConClrEol();
                } else if (k == KeyF9) {
                    ShowTotalsHelp();
                } else {
                    Beep();
                }
            }
        }
    }
    CloseWindow();
}
