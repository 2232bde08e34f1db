#pragma once
// Database fixtures for tests: parts made from values, database files written from
// records byte for byte and read back, generated stock lists, the start-up's opening
// and loading in one call, ends of the program caught, and file faults injected.

#include "database/part_record.h"
#include "platform/platform.h"
#include "shell/startup.h"
#include "support/headless.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace bt {

// A part as the Edit / Add form stores it: every text upper-cased and blank-padded to
// its field's full width (so PartNumber is always 16 characters).
struct PartValues {
    std::string number{};
    std::string description{};
    std::string supplier1{};
    std::string supplier2{};
    std::string comment{};
    double cost = 0;
    double price = 0;
    int qty = 0;
    int minQty = 1;
    std::string lastModified = " 1-Mar-2026";
    std::string location{};
};
PartRecord MakePart(const PartValues& values);
PartRecord MakePart(const std::string& number);

// A part number as stored: upper case, blank-padded to 16.
std::string StoredNumber(const std::string& number);

// Database files on the host, 115 bytes per record, nothing else.
void WriteDatabase(const std::string& hostPath, const std::vector<PartRecord>& records);
std::vector<PartRecord> ReadDatabase(const std::string& hostPath);   // whole records only
std::string FileBytes(const std::string& hostPath);                  // "" when missing
void WriteFileBytes(const std::string& hostPath, const std::string& bytes);
// The names in a directory (files of every kind), for tests of what lies beside a database.
std::set<std::string> FileNames(const std::string& directory);
// The file image of these records, and the records CleanUp keeps of them.
std::string Bytes(const std::vector<PartRecord>& records);
std::vector<PartRecord> Unmarked(const std::vector<PartRecord>& records);

// n parts with distinct numbers "P00001".."Pnnnnn" in a shuffled (fixed) order, with
// varied fields; every `deletedEvery`-th one (0: none) marked deleted.
std::vector<PartRecord> GeneratedParts(int n, int deletedEvery = 0);
void FillDatabase(const std::string& hostPath, int n, int deletedEvery = 0);

// Start-up up to the EDIT screen, as the program runs it: the screen toolkit, the index
// block, text mode, OpenDatabase(argument) and LoadIndex(true). Fails the test (with the
// screen) when the program ends on the way.
void OpenAndLoad(HeadlessConsole& console, const std::string& argument = "");

// Runs `body` as the program runs its steps: an end of the program (EndProgram,
// RunTimeError) is caught, ExitHandler runs when installed, and the end is returned.
// {-1, false} when the body returned without ending the program.
ProgramResult RunUntilEnd(const std::function<void()>& body);

// File faults: the nth (1-based) operation of kind `op` from now on fails once with
// `code`. Installs itself as the console's fileFault; FileOpsSeen counts what was seen.
void FailOnce(HeadlessConsole& console, FileOp op, int nth, DosError code);
// Counts every operation from now on and injects nothing.
void CountFileOps(HeadlessConsole& console);
int FileOpsSeen(FileOp op);
bool FaultFired();

// The screen as it stood at a moment: boxes that wait for a key are read this way.
using ScreenShot = Snapshot;
// Forgets what the console saw so far: the screens read from now on are those of the
// steps that follow (the console keeps a snapshot at every key wait and every Delay).
void RecordScreensAtKeyReads(HeadlessConsole& console);
// The screen at each key the program waited for since then.
const std::vector<ScreenShot>& ScreensAtKeyReads();
// Runs `action` when the program next waits for a key (before the key is taken): a
// directory made while an error box waits, for example.
void BeforeNextKeyRead(std::function<void()> action);
// The last screen (at a key wait or a Delay) on which `text` appears; fails the test
// when none has it.
ScreenShot ScreenShowing(const std::string& text);
bool AnyScreenShowed(const std::string& text);

}  // namespace bt

using bt::AnyScreenShowed;
using bt::BeforeNextKeyRead;
using bt::Bytes;
using bt::CountFileOps;
using bt::FailOnce;
using bt::FaultFired;
using bt::FileBytes;
using bt::FileNames;
using bt::FileOpsSeen;
using bt::FillDatabase;
using bt::GeneratedParts;
using bt::MakePart;
using bt::OpenAndLoad;
using bt::PartValues;
using bt::ReadDatabase;
using bt::RecordScreensAtKeyReads;
using bt::RunUntilEnd;
using bt::ScreensAtKeyReads;
using bt::ScreenShot;
using bt::ScreenShowing;
using bt::StoredNumber;
using bt::Unmarked;
using bt::WriteDatabase;
using bt::WriteFileBytes;
