#pragma once
// The printer device "PRN" and the printer status the PC's BIOS gave.
//
// The printer is the destination named by the environment variable BRANTOK_PRINTER:
//   - a file or device path, opened for appending on every print run;
//   - "|command args": the command, split on blanks and started without a shell, reads
//     the bytes on its standard input (its output goes nowhere, so that nothing it says
//     can reach the terminal).
// When the variable is not set, the print spooler's "lp -o raw" is used if lp is
// installed and "lpstat -d" names a default destination; otherwise, and when the
// variable is set but empty, there is no printer.
//
// The status is a BIOS status byte derived from the destination and decoded as the PC
// did: ready while the destination takes bytes; "not selected" when there is none or it
// cannot be opened; "I/O error" once a command has stopped reading.

#include <cstdint>
#include <string>
#include <string_view>

// The bits of the BIOS printer status byte.
constexpr std::uint8_t PrinterTimeOut = 0x01;
constexpr std::uint8_t PrinterIoError = 0x08;
constexpr std::uint8_t PrinterSelected = 0x10;
constexpr std::uint8_t PrinterOutOfPaper = 0x20;
constexpr std::uint8_t PrinterAcknowledge = 0x40;
constexpr std::uint8_t PrinterNotBusy = 0x80;

// Out of paper 159, else not selected 112, else I/O error 113, else 0. Time-out,
// acknowledge and busy are not looked at.
std::int16_t DecodePrinterStatus(std::uint8_t status);

// The status byte of a BIOS printer number: 0 is the printer described above; no other
// printer is ever selected.
std::uint8_t PrinterStatusByte(int printer);

// DecodePrinterStatus(PrinterStatusByte(printer)): 0, 112, 113 or 159.
std::int16_t PrinterStatus(int printer);

// Opens "PRN" for one print run. A destination that cannot be opened is not an error
// here: the status then reads "not selected", and asking for the status tries to open it
// again, so that a printer set right in the meantime is found.
void PrnOpen();
bool PrnIsOpen();
// Sends the bytes as they stand. A failed write leaves 160 ("Drive or Printer Write
// Fault") pending.
void PrnWrite(std::string_view bytes);
// Closes "PRN": a command gets the end of its input and is waited for; one that failed
// leaves 160 pending. Closing a closed printer does nothing.
void PrnClose();
// Reads and clears the printer's pending error (0 when there is none).
int PrnIoResult();

// The destination a print run would use now, in the form of BRANTOK_PRINTER; empty when
// there is no printer.
std::string PrinterDestination();

// For tests. A destination set here replaces BRANTOK_PRINTER until the reset.
void SetPrinterDestinationForTest(const std::string& destination);
// A status byte reported whatever the destination is; -1 goes back to the derived one.
void ForcePrinterStatusForTest(int statusByte);
// After this many writes succeed every further write fails (-1: none fails).
void FailPrinterWritesForTest(int afterWrites);
// Closes the printer if it is open and forgets every setting made for a test.
void ResetPrinterForTest();
