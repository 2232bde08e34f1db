/*
 * Answers the DOS file calls without touching a disk. Opening, seeking, reading, writing, erasing
 * and renaming leave 103 (FileNotOpen) in one pending code shared by both file kinds, which the
 * caller collects with DosIoResult. Queries give fixed answers and leave that code alone.
 */
#include "platform/dos.h"

// Not yet built: the DOS file services. Every operation fails with "FIle NOT Opened".

namespace {
int pending = 0;
}

void DosAssign(RecordFile& f, std::string_view dosName) { f.name = std::string(dosName); }
void DosReset(RecordFile&, int) { pending = 103; }
void DosRewrite(RecordFile&, int) { pending = 103; }
void DosSeek(RecordFile&, std::int64_t) { pending = 103; }
void DosRead(RecordFile&, void*) { pending = 103; }
void DosWrite(RecordFile&, const void*) { pending = 103; }
// True from the start, so a loop that tests for the end before reading never enters its body.
bool DosEof(RecordFile&) { return true; }
std::int64_t DosFileSize(RecordFile&) { return 0; }
// Leaves the pending code as it is, so an earlier failure can still be collected after the close.
void DosClose(RecordFile&) {}
bool DosIsOpen(const RecordFile& f) { return f.fd >= 0; }
void DosAssign(TextFile& f, std::string_view dosName) { f.name = std::string(dosName); }
void DosRewrite(TextFile&) { pending = 103; }
void DosResetText(TextFile&) { pending = 103; }
void DosWriteText(TextFile&, std::string_view) { pending = 103; }
void DosWriteLine(TextFile&, std::string_view) { pending = 103; }
bool DosReadLine(TextFile&, std::string&) { return false; }
bool DosEof(TextFile&) { return true; }
void DosClose(TextFile&) {}
bool DosIsOpen(const TextFile& f) { return f.fd >= 0; }
void DosErase(std::string_view) { pending = 103; }
void DosRename(std::string_view, std::string_view) { pending = 103; }
bool DosFindFirst(std::string_view) { return false; }
std::int64_t DosFileBytes(std::string_view) { return -1; }
std::int64_t DosDiskFree(int) { return -1; }
int DosCurrentDrive() { return 2; }
std::string DosGetDir(int) { return "C:\\"; }
void DosChDir(std::string_view) {}
void DosDiskReset() {}
std::string HostPath(std::string_view dosName) { return std::string(dosName); }
// Reading clears the code: after a DosReset the first call gives 103, the second 0.
int DosIoResult() {
    const int e = pending;
    pending = 0;
    return e;
}
void ResetDosForTest() { pending = 0; }
