// Arbitrary key streams driving the whole program over a small database, with a file
// operation or the printer failing when the input asks for it. When the program ends
// with keys left (F10, Abort, a run-time error) it is started again on what it left.
//
// The input: byte 0 chooses a file fault, byte 1 its error code, how many operations
// fail and the printer's state, byte 2 the database; every further byte is one key (or
// a few typed at once).
// Nothing may crash or trip a sanitizer; whenever the EDIT screen waits for a key no
// pop-up window is open and the index matches the file (a whole number of records, one
// entry for each, in order); without an injected fault the program never ends in a
// run-time error; and after every end the database is there, whole records only.

#include "database/part_index.h"
#include "database/part_record.h"
#include "fuzz_platform.h"
#include "platform/print/printer.h"
#include "shell/startup.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string databasePath;

// ---- Keys ---------------------------------------------------------------------------------

// What one input byte types. Most are the keys the screens act on, the letters and
// numbers of the small database's texts and a few of its part numbers and words whole,
// so that the fuzzer spends its time inside the program rather than on refused keys.
struct KeyEntry {
    std::string bytes;
    bool typedAhead = false;   // struck while the program works (the A that stops a print)
};

std::vector<KeyEntry> MakeKeyTable() {
    using namespace fuzzkeys;
    const std::string keys[] = {
        F1,        F2,    F3,     F4,   F5,       F6,  F9,     F10,          // 0-7
        Up,        Down,  Left,   Right, PgUp,    PgDn, Home,  End,          // 8-15
        CtrlLeft,  CtrlRight, Ins, Del, Backspace, Esc, Enter, Enter,        // 16-23
        Enter,     F10,   "Y",    "N",  "y",      "0", "1",    "2",          // 24-31
        "5",       "9",   "-",    "+",  ".",      " ", "A",    "S",          // 32-39
        "P",       "R",   "I",    "N",  "G",      "B", "O",    "L",          // 40-47
        "T",       "W",   "K",    "E",  "D",      "C", "M",    "<",          // 48-55
        "\x82",    "\x07", ShiftF1, F7, "P107",   "SPRING", "KEEP DRY", "A", // 56-63
    };
    std::vector<KeyEntry> table;
    for (const std::string& k : keys) table.push_back({k});
    table[38].typedAhead = true;
    return table;
}

const std::vector<KeyEntry> KeyTable = MakeKeyTable();

FuzzKeyboard KeysFor(const std::uint8_t* data, std::size_t size) {
    FuzzKeyboard keyboard;
    for (std::size_t i = 0; i < size; ++i) {
        const KeyEntry& k = KeyTable[data[i] % KeyTable.size()];
        keyboard.keys += k.bytes;
        keyboard.typedAhead.resize(keyboard.keys.size(), k.typedAhead);
    }
    return keyboard;
}

// ---- Faults -------------------------------------------------------------------------------

constexpr std::uint16_t Bit(FileOp op) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(op)); }

// The operations a fault counts, by class.
constexpr std::array<std::uint16_t, 8> FaultClasses = {
    0x1FF,                                                                       // any
    Bit(FileOp::Open) | Bit(FileOp::Create),
    Bit(FileOp::Seek) | Bit(FileOp::Read),
    Bit(FileOp::Write),
    Bit(FileOp::Close) | Bit(FileOp::Commit),
    Bit(FileOp::Rename) | Bit(FileOp::Erase),
    Bit(FileOp::Create) | Bit(FileOp::Write) | Bit(FileOp::Close) | Bit(FileOp::Commit) | Bit(FileOp::Rename) |
        Bit(FileOp::Erase),
    Bit(FileOp::Write) | Bit(FileOp::Close) | Bit(FileOp::Commit) | Bit(FileOp::Rename),
};
constexpr std::array<DosError, 8> FaultCodes = {
    DosError::DiskWrite, DosError::WriteProtected, DosError::AccessDenied, DosError::HardwareFailure,
    DosError::DiskRead,  DosError::NotReady,       DosError::WriteFault,   DosError::FileNotFound};
constexpr std::array<int, 4> FaultRuns = {1, 2, 3, 1000};

struct FaultPlan {
    bool active = false;
    std::uint16_t ops = 0;  // FileOp bits counted
    int nth = 0;            // the first counted operation that fails (1-based)
    int run = 0;            // how many counted operations fail from there on
    DosError code = DosError::None;
    int counted = 0;
};

FaultPlan plan;

DosError FileFault(FileOp op, const char*) {
    if (!plan.active || !(plan.ops & Bit(op))) return DosError::None;
    ++plan.counted;
    if (plan.counted < plan.nth || plan.counted >= plan.nth + plan.run) return DosError::None;
    // A list row that could not be read is passed over: the EDIT screen may show it stale.
    FuzzCheckRows = false;
    return plan.code;
}

// Byte 0: bit 7 set for a file fault; bits 0-2 the class of operations counted, bits
// 3-6 which of them fails first (1-16). Byte 1: bits 0-2 the error code, bits 3-4 how
// many fail in a row (1, 2, 3 or all). The operations are counted over every start of
// the program in one run.
void PlanFileFault(std::uint8_t b0, std::uint8_t b1) {
    plan = FaultPlan{};
    if (b0 & 0x80) {
        plan.active = true;
        plan.ops = FaultClasses[b0 & 7];
        plan.nth = ((b0 >> 3) & 15) + 1;
        plan.code = FaultCodes[b1 & 7];
        plan.run = FaultRuns[(b1 >> 3) & 3];
    }
}

// Byte 1, bits 5-7: the printer off line (4), out of paper (5), failing after three
// writes (6), none at all (7); otherwise ready.
void SetUpPrinter(std::uint8_t b1, const std::string& dir) {
    SetPrinterDestinationForTest(dir + "/printer.out");
    switch (b1 >> 5) {
        case 4: ForcePrinterStatusForTest(0x80); break;
        case 5: ForcePrinterStatusForTest(0xB0); break;
        case 6: FailPrinterWritesForTest(3); break;
        case 7: SetPrinterDestinationForTest(""); break;
        default: break;
    }
}

// ---- The database -------------------------------------------------------------------------

// Byte 2, bits 0-1: the database the program starts on: 25 parts (two pages), 45 (three
// pages), a single part, or no file at all (the program creates it).
constexpr int DatabaseSizes[4] = {25, 45, 1, -1};

void WriteSmallDatabase(const std::string& path, int parts) {
    if (parts < 0) return;
    std::ofstream out(path, std::ios::binary);
    const char* descriptions[] = {"BIG SPRING 10MM", "SPRINGS", "WASHER", "BOLT M6", "NUT"};
    for (int i = 0; i < parts; ++i) {
        PartRecord r;
        std::string number = "P" + std::to_string(100 + i * 7 % 50);
        number.resize(16, ' ');
        r.PartNumber.Assign(number);
        std::string d = descriptions[i % 5];
        d.resize(16, ' ');
        r.Description.Assign(d);
        r.Supplier1.Assign(i % 2 ? "SMITH & CO  " : "BOLTON LTD  ");
        r.Supplier2.Assign("ACME        ");
        r.Comment.Assign(i % 3 ? "KEEP DRY            " : "SPARE               ");
        r.Location.Assign(i % 4 ? "A1   " : "B12  ");
        r.Cost = Real48::From(i == 5 ? 9999.99 : i * 1.25);
        r.Price = Real48::From(i * 2.5);
        r.Qty = static_cast<std::int16_t>(i == 6 ? 9999 : i % 4);
        r.MinQty = 2;
        r.LastModified.Assign(i == 3 || i == 17 ? "<D>" : " 1-Mar-2026");
        const RecordBytes bytes = EncodeRecord(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), PartRecordSize);
    }
}

// Whenever the EDIT screen waits: the file is a whole number of records and the index
// holds one entry for each, with the record's part number, in order.
void CheckIndexAgainstFile() {
    bool ok = false;
    const std::string bytes = ReadWholeFile(databasePath.c_str(), ok);
    if (!ok) FuzzFailure("the database is missing");
    if (bytes.size() % PartRecordSize != 0) FuzzFailure("the database is not a whole number of records");
    const auto records = static_cast<int>(bytes.size() / PartRecordSize);
    if (records != PartCount)
        FuzzFailure("the index holds " + std::to_string(PartCount) + " parts, the file " + std::to_string(records));
    std::vector<bool> seen(static_cast<std::size_t>(records));
    for (int i = 0; i < PartCount; ++i) {
        const IndexEntry& e = PartIndex[i];
        if (e.RecordNo >= records || seen[e.RecordNo])
            FuzzFailure("index entry " + std::to_string(i) + " names record " + std::to_string(e.RecordNo));
        seen[e.RecordNo] = true;
        RecordBytes rb;
        std::memcpy(rb.data(), bytes.data() + std::size_t{e.RecordNo} * PartRecordSize, PartRecordSize);
        if (DecodeRecord(rb).PartNumber.Str() != e.PartNumber.Str())
            FuzzFailure("index entry " + std::to_string(i) + " does not match record " + std::to_string(e.RecordNo));
        if (i > 0 && ComparePartNumbers(PartIndex[i - 1].PartNumber, e.PartNumber) > 0)
            FuzzFailure("the index is out of order at entry " + std::to_string(i));
    }
}

}  // namespace

// Longer key streams add little and slow every run down.
constexpr std::size_t MaxInput = 600;
// The program is started again on what it left while keys remain (after F10, an Abort
// or a run-time error), this many times at most.
constexpr int MaxStarts = 4;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    if (size > MaxInput) size = MaxInput;
    const std::string dir = FreshDirectory("brantok-keys-fuzz");
    databasePath = dir + "/PARTFILE.DB";
    WriteSmallDatabase(databasePath, DatabaseSizes[data[2] & 3]);
    PlanFileFault(data[0], data[1]);
    FuzzKeyboard keys = KeysFor(data + 3, size - 3);
    FuzzCheckRows = true;

    for (int start = 0; start < MaxStarts && !keys.keys.empty(); ++start) {
        ResetProgramState();
        SetUpPrinter(data[1], dir);
        UseFuzzPlatform(keys, FileFault, CheckIndexAgainstFile);
        bool existed = false;
        ReadWholeFile(databasePath.c_str(), existed);
        const ProgramResult result = RunProgram(databasePath);
        if (result.runtimeError && !plan.active)
            FuzzFailure("run-time error " + std::to_string(result.code) + " with no fault injected");

        // Whatever way the program ended, a database that was there still is (one that
        // could not be created may be missing), whole records only.
        bool ok = false;
        const std::string bytes = ReadWholeFile(databasePath.c_str(), ok);
        if (existed && !ok) FuzzFailure("the database is missing after the program ended");
        if (bytes.size() % PartRecordSize != 0)
            FuzzFailure("the database is not a whole number of records after the program ended");

        const std::size_t taken = FuzzKeysTaken();
        keys.keys.erase(0, taken);
        keys.typedAhead.erase(keys.typedAhead.begin(),
                              keys.typedAhead.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    return 0;
}
