#pragma once
// The printer device "PRN" and the printer status the PC's BIOS gave.
//
// The printer is the destination named by the environment variable BRANTOK_PRINTER:
//   - a path ending in ".pdf": each print run is rendered as PDF into that file, which
//     it replaces (by the print helper, platform/print/print_helper.h);
//   - another file or device path, opened for appending on every print run;
//   - "|command args": the command, split on blanks and started without a shell, reads
//     the bytes on its standard input (its output goes nowhere, so that nothing it says
//     can reach the terminal).
// When the variable is not set, a print run goes to the print spooler's default
// destination as a PDF job, through the print helper; with no helper, no default
// destination or no answer from the spooler in a few seconds, and when the variable is
// set but empty, there is no printer.
//
// The status is a BIOS status byte derived from the destination and decoded as the PC
// did: ready while the destination takes bytes; "not selected" when there is none or it
// cannot be opened; "I/O error" once a command has stopped reading or has ended. The
// next look at the status after that starts the command again and sends it again what
// the run had sent it (all but the write found failed, when it is asked right after
// that write), so that Retry prints the whole report.
//
// Every wait on the printer (a command or device that takes no bytes, a command or the
// spooler finishing the job) paints the screen first, reads the keyboard and is
// bounded: A or a ends it at once (PrnAbortRequested), other keys are dropped. No
// command outlives the program: each one is ended with it.

#include "platform/dos_error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bits of the BIOS printer status byte.
constexpr std::uint8_t PrinterTimeOut = 0x01;
constexpr std::uint8_t PrinterIoError = 0x08;
constexpr std::uint8_t PrinterSelected = 0x10;
constexpr std::uint8_t PrinterOutOfPaper = 0x20;
constexpr std::uint8_t PrinterAcknowledge = 0x40;
constexpr std::uint8_t PrinterNotBusy = 0x80;

// Out of paper (OutOfPaper), else not selected (PrinterOffLine), else I/O error
// (CheckPrinter), else None. Time-out, acknowledge and busy are not looked at.
DosError DecodePrinterStatus(std::uint8_t status);

// The status byte of a BIOS printer number: 0 is the printer described above; no other
// printer is ever selected.
std::uint8_t PrinterStatusByte(int printer);

// DecodePrinterStatus(PrinterStatusByte(printer)).
DosError PrinterStatus(int printer);

// Opens "PRN" for one print run; the title names the job at the spooler and in a PDF
// (the print file's name). A destination that cannot be opened is not an error here:
// the status then reads "not selected", and asking for the status tries to open it
// again, so that a printer set right in the meantime is found.
void PrnOpen(const std::string& title = {});
bool PrnIsOpen();
// Sends the bytes as they stand. A failed write leaves WriteFault ("Drive or Printer
// Write Fault") pending; a destination that takes nothing for 30 seconds, NotReady.
// When a file or device took part of the bytes before it failed, the same bytes written
// again (the Retry) send only those it did not take.
// A struck while the printer is waited for ends the write early (PrnAbortRequested).
void PrnWrite(std::string_view bytes);
// Closes "PRN": a command gets the end of its input and is waited for, the spooler's
// job followed to its end. A failure leaves its code pending (a command that failed
// WriteFault; a job the spooler refused or aborted CheckPrinter; the spooler gone
// PrinterOffLine; no end in time NotReady)
// and "PRN" open, so that closing again (Retry) prints the run again. A struck while it
// waits leaves "PRN" open too, with PrnAbortRequested true. After PrnAbort or A it ends
// the run at once. Closing a closed printer does nothing.
void PrnClose();
// The run is aborted: the bytes still sent (the page ended, condensed print cancelled)
// get a short bounded wait on a command that does not read, none at the spooler (whose
// job is cancelled), and PrnClose then ends the command at once: its input closed,
// SIGTERM, SIGKILL after a short grace.
void PrnAbort();
// True when A was struck while the printer was waited for; cleared by PrnOpen.
bool PrnAbortRequested();
// Reads and clears the printer's pending error (None when there is none).
DosError PrnIoResult();

// What BRANTOK_PRINTER names (or the destination set for a test), for output that is
// PDF from the start and so goes to the printer without "PRN": the shelf labels.
struct PrinterChoice {
    enum class Kind : std::uint8_t { None, Spooler, PdfFile, File, Command };
    Kind kind = Kind::None;
    std::string path;                   // PdfFile, File
    std::vector<std::string> command;   // Command: the program and its arguments
};
PrinterChoice ChosenPrinter();

// For tests. A destination set here replaces BRANTOK_PRINTER until the reset.
void SetPrinterDestinationForTest(const std::string& destination);
// A status byte reported whatever the destination is; -1 goes back to the derived one.
void ForcePrinterStatusForTest(int statusByte);
// After this many writes succeed every further write fails (-1: none fails).
void FailPrinterWritesForTest(int afterWrites);
// Closes the printer if it is open and forgets every setting made for a test.
void ResetPrinterForTest();
