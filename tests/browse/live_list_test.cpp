// The EDIT screen follows another run's saves without a key: the rows, the counter and
// the highlight (kept on its part number), the pan; only what changed is drawn anew, and
// this run's own saves are not taken for another's.

#include "browse/edit_screen.h"
#include "database/look_only.h"
#include "platform/files/change_counter.h"
#include "support/parts_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

class LiveList : public PartsScreen {
protected:
    void TearDown() override {
        PartsScreen::TearDown();
        unsetenv("BRANTOK_NOTIFY");
    }
    // Another run's save: the record's bytes at its place, then the change counter in
    // the companion, each through a descriptor of its own.
    void OtherRunSaves(int recordNo, const PartRecord& part) {
        const std::string bytes = Bytes({part});
        Put(dir.File("PARTFILE.DB"), bytes, static_cast<off_t>(recordNo) * PartRecordSize);
        std::uint64_t counter = 0;
        const std::string lck = FileBytes(dir.File("PARTFILE.LCK"));
        for (int i = 7; i >= 0; --i)
            if (lck.size() >= static_cast<std::size_t>(ChangeCounterOffset) + 8)
                counter = counter << 8 | static_cast<unsigned char>(lck[static_cast<std::size_t>(ChangeCounterOffset + i)]);
        ++counter;
        std::string encoded(8, '\0');
        for (int i = 0; i < 8; ++i) encoded[static_cast<std::size_t>(i)] = static_cast<char>(counter >> (8 * i));
        Put(dir.File("PARTFILE.LCK"), encoded, ChangeCounterOffset);
    }
    static void Put(const std::string& path, const std::string& bytes, off_t at) {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // The rows (2..25) on which two pictures differ.
    static std::vector<int> RowsChanged(const Picture& a, const Picture& b) {
        std::vector<int> rows;
        for (int row = 1; row <= ScreenRows; ++row)
            if (a.Row(row) != b.Row(row)) rows.push_back(row);
            else
                for (int column = 1; column <= ScreenCols; ++column)
                    if (a.Attr(column, row) != b.Attr(column, row)) {
                        rows.push_back(row);
                        break;
                    }
        return rows;
    }
    static bool NoBoxFlashed() {
        for (const auto* shots : {&HeadlessConsole::Active->keyWaits, &HeadlessConsole::Active->holds})
            for (const bt::Snapshot& s : *shots)
                if (s.Shows("Initializing")) return false;
        return true;
    }
};

PartRecord Renamed(int n, const std::string& number) {
    PartRecord part = NumberedPart(n);
    part.PartNumber.Assign(Padded(number, 16));
    return part;
}

TEST_F(LiveList, AnotherRunsNewPartShowsWithoutAKeyAndTheHighlightStaysOnItsPart) {
    struct Case {
        const char* way;   // BRANTOK_NOTIFY
    } cases[] = {{""}, {"off"}};
    for (const Case& c : cases) {
        setenv("BRANTOK_NOTIFY", c.way, 1);
        OpenStartedUp(100);
        // Part 51 is highlighted on row 14; the other run adds "P-0001A", which sorts
        // before it, at the end of the file.
        console.Type({Key::Action([this] { OtherRunSaves(100, Renamed(1, "P-0001A")); }), F10});
        RunEditScreen();
        ASSERT_EQ(PicturesAtKeys.size(), 2u) << c.way;   // the change was shown before F10's wait
        const Picture& after = PicturesAtKeys[1];
        EXPECT_EQ(after.Text(70, 25, 9), "0101:0052") << c.way;
        EXPECT_EQ(after.Text(3, 14, 16), Padded(PartName(51), 16)) << c.way;
        EXPECT_EQ(after.Attr(5, 14), 0x2E) << c.way;   // the bar still on part 51's row
        EXPECT_TRUE(NoBoxFlashed()) << c.way;
        TearDown();
    }
}

TEST_F(LiveList, OnlyTheChangedRowIsDrawnAnewAndThePanStays) {
    OpenStartedUp(100);
    PartRecord changed = NumberedPart(45);
    changed.Qty = 999;
    // Part 45 lies at record 100 - 45 = 55 (the file holds the parts in reverse).
    console.Type({Right, Key::Action([&] { OtherRunSaves(55, changed); }), F10});
    RunEditScreen();
    ASSERT_EQ(PicturesAtKeys.size(), 3u);
    const Picture& before = PicturesAtKeys[1];
    const Picture& after = PicturesAtKeys[2];
    EXPECT_EQ(RowsChanged(before, after), std::vector<int>({8}));   // part 45's row, nothing else
    EXPECT_EQ(before.Text(21, 2, 58), after.Text(21, 2, 58));       // the heading as panned
    EXPECT_NE(before.Text(21, 2, 58), PicturesAtKeys[0].Text(21, 2, 58));
}

TEST_F(LiveList, AHighlightedPartThatIsGoneLeavesTheHighlightOnTheNextInOrder) {
    OpenStartedUp(100);
    // Part 51 (record 49) is renumbered by the other run: "P-0051" is gone, "P-0099Z" new.
    console.Type({Key::Action([this] { OtherRunSaves(49, Renamed(51, "P-0099Z")); }), F10});
    RunEditScreen();
    ASSERT_EQ(PicturesAtKeys.size(), 2u);
    const Picture& after = PicturesAtKeys[1];
    EXPECT_EQ(after.Text(70, 25, 9), "0100:0051");
    EXPECT_EQ(after.Text(3, 14, 16), Padded(PartName(52), 16));
    EXPECT_EQ(after.Attr(5, 14), 0x2E);
}

TEST_F(LiveList, ThisRunsOwnSaveIsNotTakenForAnothersButAnotherRunsNextOneIs) {
    OpenStartedUp(100);
    PartRecord changed = NumberedPart(41);
    changed.Qty = 777;
    // Enter on part 51, an adjustment of +1 saved with F3, back with F10; from then on
    // the file's openings are counted (loading the index again opens it). Then the other
    // run's save of part 41, on the first row.
    console.Type({Enter, "1", F3, F10, Key::Action([this] { CountFileOps(console); }), Up, Down,
                  Key::Action([&] { OtherRunSaves(59, changed); }), F10});
    RunEditScreen();
    EXPECT_EQ(FileOpsSeen(FileOp::Open), 1);   // for the other run's save alone
    const Picture& last = PicturesAtKeys.back();
    EXPECT_NE(last.Row(4).find("777"), std::string::npos) << last.Row(4);
    std::uint64_t counter = 0;
    ASSERT_TRUE(ReadChangeCounter(counter, false));
    EXPECT_EQ(counter, 2u);   // one save here, one there
}

TEST_F(LiveList, ALookOnlyFormShowsAnotherRunsSaveOfItsPart) {
    OpenStartedUp(100);
    EnterLookOnly(LookOnlyReason::MayNotWrite);
    PartRecord changed = NumberedPart(51);
    changed.Qty = 4321;
    changed.Description.Assign(Padded("SAVED ELSEWHERE", 16));
    // Enter shows part 51 (record 49) on the form, the cursor in its adjustment field;
    // the other run saves it; then F10 leaves the form and the EDIT screen.
    console.Type({Enter, Key::Action([&] { OtherRunSaves(49, changed); }), F10, F10});
    RunEditScreen();
    ASSERT_GE(PicturesAtKeys.size(), 3u);
    const Picture& before = PicturesAtKeys[1];
    const Picture& after = PicturesAtKeys[2];
    EXPECT_FALSE(before.Shows("SAVED ELSEWHERE"));
    EXPECT_TRUE(after.Shows("SAVED ELSEWHERE"));
    EXPECT_TRUE(after.Shows("4321    Adj."));
    EXPECT_EQ(after.console.curY, before.console.curY);   // still in the adjustment field
    EXPECT_TRUE(NoBoxFlashed());
    // Back on the EDIT screen the list has it too, the highlight on part 51.
    const Picture& list = PicturesAtKeys.back();
    EXPECT_EQ(list.Text(3, 14, 16), Padded(PartName(51), 16));
    EXPECT_NE(list.Row(14).find("4321"), std::string::npos);
}

}  // namespace
