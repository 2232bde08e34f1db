/*
 * Builds part records and database files for tests, opens them through the program's own calls,
 * and controls the file faults and key reads a test meets. Records go from PartValues through
 * MakePart and EncodeRecord to bytes on disk, and ReadDatabase decodes them again. The fault plan
 * and the pending key-read action are single objects shared by the whole process, so they outlast
 * a console until set anew. The screen queries read HeadlessConsole::Active, which must point to a
 * live console.
 */
#include "support/database_fixture.h"

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/short_text.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/host/program_end.h"
#include "screen/text.h"
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace bt {

namespace {

// Resizing to N both pads and cuts, so the field is always filled exactly: with N = 4, "ab"
// becomes "AB  " and "abcde" becomes "ABCD".
template <int N>
void SetPadded(ShortText<N>& text, std::string value) {
    UpperCase(value);
    value.resize(N, ' ');
    text.Assign(value);
}

}  // namespace

std::string StoredNumber(const std::string& number) {
    std::string s = number;
    UpperCase(s);
    s.resize(16, ' ');
    return s;
}

PartRecord MakePart(const PartValues& v) {
    PartRecord r;
    SetPadded(r.PartNumber, v.number);
    SetPadded(r.Description, v.description);
    SetPadded(r.Supplier1, v.supplier1);
    SetPadded(r.Supplier2, v.supplier2);
    SetPadded(r.Comment, v.comment);
    SetPadded(r.Location, v.location);
    r.Cost = Real48::From(v.cost);
    r.Price = Real48::From(v.price);
    // The cast wraps values outside -32768 to 32767: 40000 is stored as -25536.
    r.Qty = static_cast<std::int16_t>(v.qty);
    r.MinQty = static_cast<std::int16_t>(v.minQty);
    // Assigned as given, without upper case or padding, so a date such as " 1-Mar-2026" or the
    // DeletedMark keeps its exact form.
    r.LastModified.Assign(v.lastModified);
    return r;
}

PartRecord MakePart(const std::string& number) { return MakePart(PartValues{.number = number}); }

void WriteFileBytes(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns from this function alone; the caller carries on unless it checks for
    // the failure.
    ASSERT_TRUE(out.good()) << "cannot write " << hostPath;
}

std::string Bytes(const std::vector<PartRecord>& records) {
    std::string b;
    for (const PartRecord& r : records) {
        const RecordBytes e = EncodeRecord(r);
        b.append(reinterpret_cast<const char*>(e.data()), e.size());
    }
    return b;
}

std::vector<PartRecord> Unmarked(const std::vector<PartRecord>& records) {
    std::vector<PartRecord> kept;
    for (const PartRecord& r : records)
        if (!MarkedDeleted(r)) kept.push_back(r);
    return kept;
}

std::string FileBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    // A missing file gives the same result as an empty one.
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDatabase(const std::string& hostPath, const std::vector<PartRecord>& records) {
    std::string bytes;
    for (const PartRecord& r : records) {
        const RecordBytes b = EncodeRecord(r);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    WriteFileBytes(hostPath, bytes);
}

std::vector<PartRecord> ReadDatabase(const std::string& hostPath) {
    const std::string bytes = FileBytes(hostPath);
    std::vector<PartRecord> records;
    // Takes whole records only: bytes at the end that do not fill PartRecordSize are ignored.
    for (std::size_t at = 0; at + PartRecordSize <= bytes.size(); at += PartRecordSize) {
        RecordBytes b;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), PartRecordSize, b.begin());
        records.push_back(DecodeRecord(b));
    }
    return records;
}

std::set<std::string> FileNames(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// The fields follow from i, so a test can work out what to expect: part 21 is P00021 from ACME,
// FRAGILE, cost 5.25, price 11.5, quantity 21, minimum 2, at A21.
std::vector<PartRecord> GeneratedParts(int n, int deletedEvery) {
    std::vector<PartRecord> parts;
    parts.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "P%05d", i);
        PartValues v{.number = number,
                     .description = "ITEM " + std::to_string(i),
                     .supplier1 = i % 3 == 0 ? "ACME" : "BOLTCO",
                     .supplier2 = "",
                     .comment = i % 7 == 0 ? "FRAGILE" : "",
                     .cost = (i % 1000) * 0.25,
                     .price = (i % 1000) * 0.5 + 1,
                     .qty = i % 50,
                     .minQty = 1 + i % 5,
                     .lastModified = " 1-Mar-2026",
                     .location = "A" + std::to_string(i % 100)};
        // With 4, parts 4, 8, 12 and so on are marked; with 0 none is, and the first test keeps
        // the zero from reaching the remainder.
        if (deletedEvery > 0 && i % deletedEvery == 0) v.lastModified = DeletedMark;
        parts.push_back(MakePart(v));
    }
    // The fixed seed makes the order repeatable, while the parts no longer stand in the file by
    // number.
    std::mt19937 shuffle(12345);
    std::shuffle(parts.begin(), parts.end(), shuffle);
    return parts;
}

void FillDatabase(const std::string& hostPath, int n, int deletedEvery) {
    WriteDatabase(hostPath, GeneratedParts(n, deletedEvery));
}

// Code -1 means the body returned normally. The exit handler runs only after a ProgramEnd; any
// other exception passes through to the caller.
ProgramResult RunUntilEnd(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        RunExitHandler();
        return {end.code, end.runtimeError};
    }
    return {-1, false};
}

void OpenAndLoad(HeadlessConsole& console, const std::string& argument) {
    const ProgramResult end = RunUntilEnd([&] {
        InitScreen();
        ReservePartIndex();
        ConTextMode();
        // A refused open ends with code 0, which is not -1 and so fails the assertion below.
        if (!OpenDatabase(argument)) EndProgram(0);
        LoadIndex(true);
    });
    ASSERT_EQ(end.code, -1) << "the program ended while opening the database:\n" << console.Dump();
}

// ---- Faults -----------------------------------------------------------------------------

namespace {

struct FaultPlan {
    bool active = false;
    FileOp op = FileOp::Open;
    int nth = 0;
    DosError code = DosError::None;
    bool fired = false;
    std::array<int, 10> seen{};   // one per FileOp
} plan;

DosError PlannedFault(FileOp op, const char*) {
    // Counted whether or not a fault is planned, and before the comparison, so nth starts at 1:
    // with nth 2 the first such operation passes and the second fails.
    const int count = ++plan.seen[static_cast<std::size_t>(op)];
    if (plan.active && !plan.fired && op == plan.op && count == plan.nth) {
        plan.fired = true;
        return plan.code;
    }
    return DosError::None;
}

}  // namespace

void FailOnce(HeadlessConsole& console, FileOp op, int nth, DosError code) {
    // Replacing the whole plan also clears the counts, so nth is counted from this call.
    plan = FaultPlan{true, op, nth, code, false, {}};
    console.fileFault = PlannedFault;
}

void CountFileOps(HeadlessConsole& console) {
    plan = FaultPlan{};
    console.fileFault = PlannedFault;
}

int FileOpsSeen(FileOp op) { return plan.seen[static_cast<std::size_t>(op)]; }
bool FaultFired() { return plan.fired; }

// ---- Screens at key reads ------------------------------------------------------------

namespace {

std::function<void()> nextReadAction;

void RunNextReadAction(const Snapshot&) {
    if (!nextReadAction) return;
    // Taken out before it runs, so the action may itself call BeforeNextKeyRead for the read
    // after; clearing the variable afterwards would wipe that new action. A moved-from
    // std::function has no specified content, hence the explicit nullptr.
    const std::function<void()> action = std::move(nextReadAction);
    nextReadAction = nullptr;
    action();
}

}  // namespace

void RecordScreensAtKeyReads(HeadlessConsole& console) {
    console.ForgetSnapshots();
    nextReadAction = nullptr;
}

const std::vector<ScreenShot>& ScreensAtKeyReads() { return HeadlessConsole::Active->keyWaits; }

// A second call before the read replaces the waiting action rather than queueing behind it.
void BeforeNextKeyRead(std::function<void()> action) {
    nextReadAction = std::move(action);
    HeadlessConsole::Active->atKeyWait = RunNextReadAction;
}

namespace {

// Key waits and holds in the order they were taken.
std::vector<const ScreenShot*> AllScreens() {
    // The pointers collected here lead into the console's own lists, so they hold only until
    // another screen is recorded or the lists are cleared.
    const HeadlessConsole& c = *HeadlessConsole::Active;
    std::vector<const ScreenShot*> all;
    for (const ScreenShot& s : c.keyWaits) all.push_back(&s);
    for (const ScreenShot& s : c.holds) all.push_back(&s);
    std::sort(all.begin(), all.end(), [](const ScreenShot* a, const ScreenShot* b) { return a->order < b->order; });
    return all;
}

}  // namespace

bool AnyScreenShowed(const std::string& text) {
    for (const ScreenShot* s : AllScreens())
        if (s->Shows(text)) return true;
    return false;
}

ScreenShot ScreenShowing(const std::string& text) {
    const std::vector<const ScreenShot*> all = AllScreens();
    // Searched from the newest, so a text shown more than once yields its latest screen.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Shows(text)) return **it;
    // ADD_FAILURE does not stop the test, so something must still be returned: the newest screen,
    // or a default one when none was recorded.
    ADD_FAILURE() << "no recorded screen showed: " << text;
    return all.empty() ? ScreenShot{} : *all.back();
}

}  // namespace bt
