#pragma once
// Small databases for the list screens' tests: numbered parts P-0001, P-0002 ... written
// to PARTFILE.DB in a fresh directory, opened and indexed, on a headless console.

#include "database/open_database.h"
#include "database/part_index.h"
#include "database/part_record.h"
#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bt {

inline std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

inline std::string PartName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "P-%04d", n);
    return name;
}

// Part n as the program would store it: every text at its full length.
inline PartRecord NumberedPart(int n) {
    PartRecord r;
    r.PartNumber.Assign(Padded(PartName(n), 16));
    r.Description.Assign(Padded("WASHER M" + std::to_string(n), 16));
    r.Supplier1.Assign(Padded("ACME SUPPLY", 12));
    r.Supplier2.Assign(Padded("BOLTS R US", 12));
    r.Comment.Assign(Padded("KEEP DRY", 20));
    r.Cost = Real48::From(12.5);
    r.Price = Real48::From(20);
    r.Qty = static_cast<std::int16_t>(n);
    r.MinQty = 5;
    r.LastModified.Assign(" 1-Mar-2026");
    r.Location.Assign(Padded("A12", 5));
    return r;
}

// The screen (and console state) at each key the program waited for: picture i is the
// screen while key i of the script (0-based) was awaited. The console's own key-wait
// snapshots, read through a list with the old shape.
using Picture = Snapshot;
struct KeyWaitPictures {
    std::size_t size() const { return HeadlessConsole::Active->keyWaits.size(); }
    const Picture& at(std::size_t i) const { return HeadlessConsole::Active->keyWaits.at(i); }
    const Picture& operator[](std::size_t i) const { return HeadlessConsole::Active->keyWaits[i]; }
    const Picture& back() const { return HeadlessConsole::Active->keyWaits.back(); }
    bool empty() const { return size() == 0; }
};
inline const KeyWaitPictures PicturesAtKeys{};
// Forgets the pictures so far: picture 0 is the screen at the next key wait.
inline void KeepPictures() { HeadlessConsole::Active->ForgetSnapshots(); }
// The screen while the last key was awaited.
inline std::uint8_t PictureAttr(int column, int row) { return PicturesAtKeys.back().Attr(column, row); }
// Puts the screen as it was at key i back into the cell memory, for the console's readers.
inline void ShowPictureAtKey(std::size_t i) { PicturesAtKeys.at(i).PutBack(); }

// Counts the records read from the database.
inline int RecordReads = 0;
inline DosError CountReads(FileOp op, const char*) {
    if (op == FileOp::Read) ++RecordReads;
    return DosError::None;
}

class PartsScreen : public ::testing::Test {
protected:
    // Opens a database of parts 1..count (in reverse order in the file: the index sorts
    // them), optionally changed by `edit`, and sets the screen up as start-up does.
    void Open(int count, const std::function<void(int, PartRecord&)>& edit = {}) {
        std::vector<PartRecord> parts;
        for (int n = count; n >= 1; --n) {
            parts.push_back(NumberedPart(n));
            if (edit) edit(n, parts.back());
        }
        OpenRecords(parts);
    }
    void OpenRecords(const std::vector<PartRecord>& parts) {
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        InitScreen();
        ReservePartIndex();
        ConTextMode();
        DosAssign(DatabaseFile, dir.File("PARTFILE.DB"));
        DosReset(DatabaseFile, PartRecordSize);
        LoadIndex(false);
        KeepPictures();
        RecordReads = 0;
    }
    // The same database opened by the program's own start-up (the database's path and
    // the free space settled, as CleanUp and saving need them).
    void OpenStartedUp(int count, const std::function<void(int, PartRecord&)>& edit = {}) {
        std::vector<PartRecord> parts;
        for (int n = count; n >= 1; --n) {
            parts.push_back(NumberedPart(n));
            if (edit) edit(n, parts.back());
        }
        WriteDatabase(dir.File("PARTFILE.DB"), parts);
        OpenAndLoad(console);
        KeepPictures();
        RecordReads = 0;
    }
    void TearDown() override {
        CloseDatabaseFile();
        ReleasePartIndex();
    }
    // The row of the screen (1-based) that shows part n, or 0.
    int RowOf(int n) const {
        for (int row = 4; row <= 23; ++row)
            if (console.Text(3, row, 16) == Padded(PartName(n), 16)) return row;
        return 0;
    }

    TempDir dir;
    HeadlessConsole console;
};

}  // namespace bt

using bt::CountReads;
using bt::KeepPictures;
using bt::NumberedPart;
using bt::Padded;
using bt::PartName;
using bt::PartsScreen;
using bt::Picture;
using bt::PicturesAtKeys;
using bt::PictureAttr;
using bt::RecordReads;
using bt::ShowPictureAtKey;
