/*
 * Builds small part databases for report tests and turns the console's recorded key waits into
 * plain strings a test can search. The database helpers make records, write them to a host file
 * and load them through the active HeadlessConsole. A test then calls RecordScreensAtReads or
 * GoldenScreensAtReads, runs the code it is testing, and asks for the screens, attributes or
 * depths. Those three come from one cache, so the same index means the same key wait in each of
 * them.
 */
#include "report_fixture.h"

#include "screen/windows.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bt {

namespace {

// The rows and attribute bytes of the console's key waits, as code page 437 strings
// (index 1-25), remade when the console has seen more since.
struct Rows {
    std::vector<std::vector<std::string>> screens;
    std::vector<std::vector<std::string>> attrs;
    std::vector<int> depths;
    long lastOrder = -1;
} rows;

// Rebuilds the whole cache when the number of waits or the order of the newest one has changed.
// The count alone is not enough, because a later run can leave as many waits as the one before.
void Refresh() {
    const std::vector<Snapshot>& waits = HeadlessConsole::Active->keyWaits;
    const long last = waits.empty() ? -1 : waits.back().order;
    if (rows.screens.size() == waits.size() && rows.lastOrder == last) return;
    // References to single screens from earlier calls end here; a reference to the outer vector
    // stays good and shows the new contents.
    rows = Rows{};
    for (const Snapshot& w : waits) {
        // Entry 0 stays empty so that rows keep their screen numbers; column c lands at string
        // index c - 1.
        std::vector<std::string> text(26), colours(26);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                text[static_cast<std::size_t>(r)] += static_cast<char>(w.Char(c, r));
                colours[static_cast<std::size_t>(r)] += static_cast<char>(w.Attr(c, r));
            }
        rows.screens.push_back(std::move(text));
        rows.attrs.push_back(std::move(colours));
        rows.depths.push_back(w.windowDepth);
    }
    rows.lastOrder = last;
}

}  // namespace

PartRecord Part(const std::string& number, const std::string& description, double cost, double price,
                int qty, int minQty, const std::string& lastModified, const std::string& location,
                const std::string& supplier1, const std::string& supplier2, const std::string& comment) {
    return MakePart(PartValues{.number = number,
                               .description = description,
                               .supplier1 = supplier1,
                               .supplier2 = supplier2,
                               .comment = comment,
                               .cost = cost,
                               .price = price,
                               .qty = qty,
                               .minQty = minQty,
                               .lastModified = lastModified,
                               .location = location});
}

void OpenFixtureDatabase(const std::vector<PartRecord>& parts, const std::string& hostFile,
                         const std::string& argument) {
    // The file has to be written before OpenAndLoad looks for it.
    WriteDatabase(hostFile, parts);
    OpenAndLoad(*HeadlessConsole::Active, argument);
}

std::vector<PartRecord> SmallFixture() {
    return {
        Part("W-200", "Washer 6mm", 0.05, 0.15, 500, 100, " 1-Mar-2026", "B12", "ACME", "", "BOX OF 500"),
        Part("B-100", "Bolt M6x20", 0.25, 0.60, 120, 50, "28-Feb-2026", "A1", "ACME", "BOLTCO", ""),
        Part("S-300", "Big spring 10mm", 1.10, 2.75, 0, 5, " 1-Mar-2026", "C3", "SPRINGCO", "", "ORDER MORE"),
        Part("N-150", "Nut M6", 0.04, 0.12, 3, 10, "<D>", "A2", "BOLTCO", "ACME", "DISCONTINUED"),
        Part("G-050", "Gear 40 teeth", 12.5, 29.99, 3, 1, "15-Jan-2026", "D4", "GEARWORKS", "ACME", "BRASS"),
        Part("P-999", "Pulley 80mm", 9999.99, 9999.99, 9999, 9999, " 5-Jan-2026", "ZZ999", "ACME", "", "LARGEST VALUES"),
    };
}

std::vector<PartRecord> NumberedParts(int n) {
    std::vector<PartRecord> parts;
    for (int i = 1; i <= n; ++i) {
        char number[16];
        // Four digits with leading zeros make text order the same as number order up to P9999.
        std::snprintf(number, sizeof number, "P%04d", i);
        // Quantities run 1 to 6 and then 0 against a minimum of 3, so parts 1, 2 and 7 are below
        // it.
        parts.push_back(Part(number, "Part " + std::to_string(i), i * 0.5, i * 1.25, i % 7, 3));
    }
    return parts;
}

void ExpectBytesMatchGolden(const std::string& bytes, const std::string& name) {
    const std::string path = std::string(BRANTOK_GOLDEN_DIR) + "/" + name;
    // The variable only has to exist; its value is not looked at. Nothing is compared in that run.
    if (std::getenv("BRANTOK_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    const std::string golden = ReadFileBytes(path);
    // ReadFileBytes gives "" for an absent file, so an empty golden file fails in the same way.
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    if (bytes == golden) return;
    // Stops at the first difference or at the shorter end: "AB" against "ABC" reports byte 2.
    std::size_t at = 0;
    while (at < bytes.size() && at < golden.size() && bytes[at] == golden[at]) ++at;
    ADD_FAILURE() << name << " differs from byte " << at << " (sizes " << bytes.size() << " and "
                  << golden.size() << ")";
}

void TypeForWait(HeadlessConsole& console, std::initializer_list<Key> keys) {
    console.TypeAfterPolls(1 << 30, keys);
}

std::string DatabaseBytes() { return ReadFileBytes("PARTFILE.DB"); }

void RecordScreensAtReads() {
    HeadlessConsole::Active->ForgetSnapshots();
    // Drops the comparison an earlier GoldenScreensAtReads may have left.
    HeadlessConsole::Active->atKeyWait = nullptr;
}

void GoldenScreensAtReads(const std::vector<std::string>& names) {
    RecordScreensAtReads();
    // The names are copied into the lambda because it runs after this call has returned.
    HeadlessConsole::Active->atKeyWait = [names](const Snapshot& wait) {
        // The current wait is already in keyWaits when this runs, so the first one gives 0.
        const std::size_t n = HeadlessConsole::Active->keyWaits.size() - 1;
        if (n < names.size() && !names[n].empty()) ExpectScreenMatchesGolden(wait, names[n]);
    };
}

const std::vector<std::vector<std::string>>& ScreensAtReads() {
    Refresh();
    return rows.screens;
}

const std::vector<std::vector<std::string>>& AttrsAtReads() {
    Refresh();
    return rows.attrs;
}

const std::vector<int>& DepthsAtReads() {
    Refresh();
    return rows.depths;
}

int ReadsShowing(const std::string& text, int row) {
    int n = 0;
    for (const auto& screen : ScreensAtReads()) {
        bool shown = false;
        for (int r = row ? row : 1; r <= (row ? row : 25); ++r)
            shown = shown || screen[static_cast<std::size_t>(r)].find(text) != std::string::npos;
        // A screen counts once, however many of its rows hold the text.
        n += shown;
    }
    return n;
}

}  // namespace bt
