#pragma once
// The error codes of the PC's run-time library: what a failed file, device or printer
// operation leaves pending, what the error boxes put into words (their messages are kept
// with the boxes, screen/error_boxes.cpp), and the number a run-time error ends the
// program with (its exit status). The numbers are the PC's own and never change.
// Anything may include this.

#include <cstdint>

enum class DosError : std::uint16_t {
    None = 0,
    // DOS function errors
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidDrive = 15,
    GeneralFailure = 31,       // a host error with no DOS counterpart ("UnKnown Error")
    // I/O errors of the run-time library
    DiskRead = 100,            // also a read past the end of a file
    DiskWrite = 101,           // the disk is full
    FileNotAssigned = 102,
    FileNotOpen = 103,
    NotOpenForInput = 104,
    NotOpenForOutput = 105,
    // the program's own: a print file that does not fit on the disk, the printer's status
    DiskFull = 111,
    PrinterOffLine = 112,
    CheckPrinter = 113,
    // critical errors of a device
    WriteProtected = 150,
    UnknownUnit = 151,
    NotReady = 152,
    SeekError = 156,
    UnknownMedia = 157,
    OutOfPaper = 159,
    WriteFault = 160,
    ReadFault = 161,
    HardwareFailure = 162,
    NameTooLong = 163,
    // fatal errors of the run-time library
    HeapOverflow = 203,
};

// The number as the PC showed it (and as a run-time error's exit status).
constexpr int DosErrorNumber(DosError error) { return static_cast<int>(error); }
