#pragma once
// Small databases for the report tests, made from records, and helpers to read what a
// run produced.

#include "database/part_record.h"
#include "support/database_fixture.h"
#include "support/headless.h"

#include <string>
#include <vector>

namespace bt {

// A part as the Edit / Add form stores it (MakePart of the shared fixture), with the
// fields a report shows given in the order of its columns; "<D>" marks it deleted.
PartRecord Part(const std::string& number, const std::string& description, double cost,
                    double price, int qty, int minQty, const std::string& lastModified = " 1-Mar-2026",
                    const std::string& location = "A1", const std::string& supplier1 = "ACME",
                    const std::string& supplier2 = "BOLTCO", const std::string& comment = "");

// Writes the records to hostFile (PARTFILE.DB in the current directory unless told),
// and runs the start-up up to the EDIT screen with the database named by `argument`.
void OpenFixtureDatabase(const std::vector<PartRecord>& parts, const std::string& hostFile = "PARTFILE.DB",
                         const std::string& argument = "");

// The small fixture: six parts (one marked deleted, one with quantity 0), added out of
// part-number order.
std::vector<PartRecord> SmallFixture();
// n parts P0001 ... with simple figures.
std::vector<PartRecord> NumberedParts(int n);

// The bytes of a host file ("" when it is missing).
inline std::string ReadFileBytes(const std::string& path) { return FileBytes(path); }
// Compares bytes with tests/golden/<name>; BRANTOK_UPDATE_GOLDEN=1 writes the file.
void ExpectBytesMatchGolden(const std::string& bytes, const std::string& name);

// Keys that only a blocking read takes: the printer's keyboard poll never sees them.
void TypeForWait(HeadlessConsole& console, std::initializer_list<Key> keys);

// Forgets what the console saw so far, so that a test can ask what the user saw at each
// key wait from now on (boxes, status lines): one entry per key, extended keys included.
void RecordScreensAtReads();
// The same, and the screen at the n-th read (from 0) compared with golden/<names[n]>
// (an empty name: not compared).
void GoldenScreensAtReads(const std::vector<std::string>& names);
// The rows (1-25, 80 code page 437 characters each) at each recorded read, oldest first.
const std::vector<std::vector<std::string>>& ScreensAtReads();
// The attribute bytes of the rows at each recorded read, in the same way.
const std::vector<std::vector<std::string>>& AttrsAtReads();
// WindowDepth at each recorded read.
const std::vector<int>& DepthsAtReads();
// How many recorded reads showed the text on the row (0: any row).
int ReadsShowing(const std::string& text, int row = 0);

// The bytes of the whole database file, for checking that a run left it alone.
std::string DatabaseBytes();

}  // namespace bt

using bt::AttrsAtReads;
using bt::DatabaseBytes;
using bt::DepthsAtReads;
using bt::ExpectBytesMatchGolden;
using bt::GoldenScreensAtReads;
using bt::NumberedParts;
using bt::OpenFixtureDatabase;
using bt::Part;
using bt::ReadFileBytes;
using bt::ReadsShowing;
using bt::RecordScreensAtReads;
using bt::ScreensAtReads;
using bt::SmallFixture;
using bt::TypeForWait;
