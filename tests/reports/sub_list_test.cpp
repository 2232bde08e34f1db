// Sub-Lists: the six tests a record must pass, the messages when nothing matched, the
// full-screen list with its bar and label, its keys, and what it hands back.

#include "support/parts_fixture.h"
#include "platform/print/printer.h"
#include "reports/sub_list.h"
#include "platform/host/program_end.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using SubList = PartsScreen;

// The counter's nine cells hold the number of matches and the highlighted entry, as in
// "0010:0006": ten matches, the sixth highlighted.
std::string Counter(const HeadlessConsole& console) { return console.Text(70, 25, 9); }

// Each row is searched on its own, so a text that runs over a row's end is not found.
bool ScreenShows(const HeadlessConsole& console, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (console.Row(row).find(text) != std::string::npos) return true;
    return false;
}

// Ten parts with fields chosen for each test.
void Varied(int n, PartRecord& r) {
    // Parts count from 1, hence n - 1 below; with ten names here this filler serves databases of
    // at most ten parts.
    const char* descriptions[] = {"BIG SPRING 10MM", "SPRINGS", "WASHER", "AXLE", "NUT",
                                  "BOLT", "SPRING CLIP", "GEAR", "PIN", "CAM"};
    r.Description.Assign(Padded(descriptions[n - 1], 16));
    r.Location.Assign(Padded(n % 2 ? "SHELF" : "BIN 4", 5));
    r.Supplier1.Assign(Padded(n <= 3 ? "ACME" : "ZENITH", 12));
    r.Supplier2.Assign(Padded(n >= 8 ? "ACME" : "OMEGA", 12));
    r.Comment.Assign(Padded(n == 5 ? "FRAGILE" : "", 20));
    r.Qty = static_cast<std::int16_t>(n == 2 ? 0 : 5);
    // Part 2 has 0 against a minimum of 1, part 4 has 5 against 5, part 6 has 5 against 9 and the
    // rest 5 against 1. Changing these numbers changes which parts count as depleted.
    r.MinQty = static_cast<std::int16_t>(n == 2 ? 1 : n == 4 ? 5 : n == 6 ? 9 : 1);
    // Part 6 is marked as well as short of stock, so its place in the Depleted list shows that the
    // mark does not keep a record out.
    if (n == 6) r.LastModified.Assign("<D>");
}

// The parts (by number) a search lists, read from its screen.
std::vector<int> Listed(const HeadlessConsole& console) {
    std::vector<int> parts;
    // Rows 4 to 23 are the list's twenty lines, so only the page on the screen is collected, in
    // the order shown.
    for (int row = 4; row <= 23; ++row) {
        const std::string number = console.Text(3, row, 6);
        // Lines without the "P-" are passed over, and stoi stops at the first character that is no
        // digit, so blanks after the number do no harm.
        if (number.rfind("P-", 0) == 0) parts.push_back(std::stoi(number.substr(2)));
    }
    return parts;
}

// A text matches anywhere in its field: "SPRING" finds BIG SPRING 10MM, SPRINGS and SPRING CLIP,
// and "A" finds WASHER, AXLE, GEAR and CAM.
TEST_F(SubList, EachMatchKindListsThePartsThatPassItsTest) {
    const struct {
        const char* text;
        MatchKind kind;
        std::vector<int> parts;
    } cases[] = {
        {"SPRING", MatchKind::Description, {1, 2, 7}},
        {"A", MatchKind::Description, {3, 4, 8, 10}},
        {"", MatchKind::Depleted, {2, 6}},   // Qty 0 < 1 and the deleted part; 5 = 5 is not
        {"BIN", MatchKind::Location, {2, 4, 6, 8, 10}},
        {"ACME", MatchKind::Supplier1, {1, 2, 3}},
        {"ACME", MatchKind::Supplier2, {8, 9, 10}},
        {"FRAG", MatchKind::Comment, {5}},
        {"NUT ", MatchKind::Description, {5}},   // blanks count as stored
    };
    for (const auto& c : cases) {
        Open(10, Varied);
        console.Type({Enter});
        // Parts are numbered from 1, so a result above 0 is a part and 0 is left to mean that
        // nothing matched.
        EXPECT_GT(ShowSubList(c.text, c.kind, ColumnArrangement::Standard), 0) << c.text;
        // The list is gone once the call has returned, so it is read from the picture kept at the
        // first key wait.
        ShowPictureAtKey(0);
        EXPECT_EQ(Listed(console), c.parts) << c.text << " kind " << int(c.kind);
        EXPECT_EQ(WindowDepth, 1);
        // Each case opens its own database, so the last one is closed here. The framework calls
        // TearDown once more after the test, which must therefore bear being run twice.
        TearDown();
    }
}

TEST_F(SubList, NothingMatchedShowsTheMessageAndReturnsZero) {
    const struct {
        const char* text;
        MatchKind kind;
        const char* message;
        // The screen row on which the message box has its top edge; the two kinds of message stand
        // at different heights.
        int row;
    } cases[] = {
        {"", MatchKind::Depleted, "NO Depleted Stock Found", 5},
        {"ZZZ", MatchKind::Description, "NO Text Match Found", 11},
        {"", MatchKind::Comment, "NO Text Match Found", 11},   // an empty text matches nothing
        {"spring", MatchKind::Description, "NO Text Match Found", 11},   // case counts
    };
    for (const auto& c : cases) {
        // With a minimum of 0, no Qty of 0 or more lies below it, so the Depleted case finds
        // nothing either.
        Open(10, [](int, PartRecord& r) { r.MinQty = 0; });
        // This one key answers the message; no list follows that would need another.
        console.Type({"x"});
        EXPECT_EQ(ShowSubList(c.text, c.kind, ColumnArrangement::Standard), 0);
        ShowPictureAtKey(0);
        EXPECT_TRUE(ScreenShows(console, c.message)) << console.Dump();
        EXPECT_EQ(console.Text(1, c.row, 80).find("╔") != std::string::npos, true) << c.message;
        EXPECT_EQ(WindowDepth, 1);
        TearDown();
    }
}

TEST_F(SubList, FullScreenListWithItsBarLabelAndMagentaHighlight) {
    Open(100, [](int n, PartRecord& r) {
        if (n % 10 == 0) r.Description.Assign(Padded("SPRING " + std::to_string(n), 16));
    });
    console.Type({F10});
    // The highlight starts at entry count / 2 + 1, in whole numbers: 10 matches give 6. The
    // matches are parts 10, 20 and so on to 100, so the sixth is part 60.
    EXPECT_EQ(ShowSubList("SPRING", MatchKind::Description, ColumnArrangement::Standard), 60);
    EXPECT_EQ(Console.cursorShape, 0x0607);   // the shape found is put back
    EXPECT_EQ(WindowDepth, 1);
    ShowPictureAtKey(0);
    ExpectScreenMatchesGolden(console, "browse_sub_list.txt");
    EXPECT_EQ(console.Text(10, 1, 12), "Enter Return");
    EXPECT_EQ(console.Attr(10, 1), 0x6F);
    EXPECT_EQ(console.Attr(16, 1), 0x6E);
    EXPECT_EQ(console.Text(33, 1, 8), "F4 Print");
    EXPECT_EQ(console.Text(61, 1, 19), "F9 Help  F10 Return");
    EXPECT_EQ(console.Text(33, 25, 10), " Sub-List ");
    EXPECT_EQ(console.Attr(33, 25), 0x5E);
    EXPECT_EQ(Counter(console), "0010:0006");
    EXPECT_EQ(console.Attr(2, 9), 0x5E);   // entry 6, the sixth row
    // This is the shape while the list waited for its key; the check on Console.cursorShape above
    // is about the state after the return.
    EXPECT_EQ(console.CursorShape(), CursorHidden);
}

TEST_F(SubList, ScrollsAndPansWithTheListOperations) {
    Open(100, [](int n, PartRecord& r) {
        if (n <= 45) r.Comment.Assign(Padded("SPARE", 20));
    });
    // Picture k shows the screen before key k acts: 0 is the opening page, 1 follows PgDn, and 3
    // follows End and CtrlRight.
    console.Type({PgDn, End, CtrlRight, F10});
    EXPECT_EQ(ShowSubList("SPARE", MatchKind::Comment, ColumnArrangement::CommentFirst), 45);
    ShowPictureAtKey(0);
    // Of 45 matches the list opens on 45 / 2 + 1 = 23. That entry is on the page's 11th row, so
    // the page starts at 23 - 10 = 13.
    EXPECT_EQ(Counter(console), "0045:0023");
    EXPECT_EQ(RowOf(13), 4);
    EXPECT_EQ(console.Text(14, 25, 4), "PgDn");
    EXPECT_EQ(console.Text(21, 2, 26), "Description      Comment .");
    ShowPictureAtKey(1);
    EXPECT_EQ(Counter(console), "0045:0036");   // the last full page, on its 11th row
    // A whole page down from 13 would start at 33 and run past the end, so the page stops at 45 -
    // 20 + 1 = 26.
    EXPECT_EQ(RowOf(26), 4);
    ShowPictureAtKey(3);
    EXPECT_EQ(Counter(console), "0045:0045");
    // The heading of this arrangement is one character longer than the others: its
    // last character lies beyond the 58 columns shown.
    EXPECT_EQ(console.Text(67, 2, 13), "Last Modifie ");
    EXPECT_EQ(console.Text(58, 25, 1), "←");
}

TEST_F(SubList, TwentyMatchesFitOnOnePageTwentyOneScroll) {
    // Parts 81 to 100 are twenty matches, which fill rows 4 to 23 exactly.
    Open(100, [](int n, PartRecord& r) {
        if (n > 80) r.Comment.Assign(Padded("SPARE", 20));
    });
    console.Type({PgDn, End, F10});
    EXPECT_EQ(ShowSubList("SPARE", MatchKind::Comment, ColumnArrangement::CommentFirst), 100);
    ShowPictureAtKey(0);
    // Nothing lies beyond the page, so the place where the longer list shows "PgDn" stays blank.
    EXPECT_EQ(console.Text(9, 25, 9), std::string(9, ' '));
    EXPECT_EQ(RowOf(81), 4);
    EXPECT_EQ(RowOf(100), 23);
    ShowPictureAtKey(2);
    // PgDn and End have moved the highlight only; the page still starts at its first match.
    EXPECT_EQ(RowOf(81), 4);
    TearDown();

    Open(100, [](int n, PartRecord& r) {
        // Part 80 joins in, which makes 21 matches, and End has to push it off the top to show
        // part 100.
        if (n >= 80) r.Comment.Assign(Padded("SPARE", 20));
    });
    console.Type({End, F10});
    EXPECT_EQ(ShowSubList("SPARE", MatchKind::Comment, ColumnArrangement::CommentFirst), 100);
    ShowPictureAtKey(1);
    EXPECT_EQ(RowOf(81), 4);
    EXPECT_EQ(RowOf(100), 23);
}

TEST_F(SubList, OneMatchIsHighlightedAndHandedBackByEnterOrF10) {
    for (const Key& leave : {Enter, F10}) {
        Open(100, [](int n, PartRecord& r) {
            if (n == 77) r.Supplier2.Assign(Padded("ONLY ONE", 12));
        });
        console.Type({leave});
        // The result is the part's number, 77, and not its place in the list, which is 1.
        EXPECT_EQ(ShowSubList("ONLY", MatchKind::Supplier2, ColumnArrangement::Supplier2First), 77);
        EXPECT_EQ(PictureAttr(10, 4), 0x5E);
        ShowPictureAtKey(0);
        EXPECT_EQ(Counter(console), "0001:0001");
        EXPECT_EQ(console.Text(2, 25, 6), "      ");
        // Arrangement 2 shows Supplier #2 first.
        EXPECT_EQ(console.Text(70, 4, 8), "ONLY ONE");
        TearDown();
    }
}

TEST_F(SubList, TheEditScreensCommandKeysOnlyRingTheBell) {
    Open(10, Varied);
    // Each of the seven keys before Enter rings once. The result below is still part 2, the
    // opening entry of parts 1, 2 and 7, so none of them moved the highlight.
    console.Type({F1, F2, F3, F6, F5, "a", Esc, Enter});
    EXPECT_EQ(ShowSubList("SPRING", MatchKind::Description, ColumnArrangement::Standard), 2);
    EXPECT_EQ(console.bells, 7);
}

TEST_F(SubList, F9ShowsItsHelpWithTheListsFigures) {
    Open(10, Varied);
    // The highlight opens on entry 2 and Down takes it to entry 3, part 7. The "x" answers the
    // help, so picture 2 is the help screen, and Enter then leaves the list.
    console.Type({Down, F9, "x", Enter});
    EXPECT_EQ(ShowSubList("SPRING", MatchKind::Description, ColumnArrangement::Standard), 7);
    ShowPictureAtKey(2);
    EXPECT_TRUE(ScreenShows(console, "Help... Display Sub-List of Database"));
    EXPECT_TRUE(ScreenShows(console, "0003:0003")) << console.Dump();
}

// A file that is missing gives an empty text just as an empty file does, so the caller's check for
// an empty text covers both.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// F4 prints the whole Sub-List, without totals, to the print file of its kind, and the
// Sub-List is there again afterwards.
TEST_F(SubList, F4PrintsTheWholeListToThePrintFileOfItsKind) {
    const struct {
        const char* text;
        MatchKind kind;
        const char* file;
        std::vector<int> parts;
    } cases[] = {
        {"SPRING", MatchKind::Description, "DESCRIPT.LST", {1, 2, 7}},
        {"", MatchKind::Depleted, "DEPLETED.LST", {2, 6}},
        {"BIN", MatchKind::Location, "LOCATION.LST", {2, 4, 6, 8, 10}},
        {"ACME", MatchKind::Supplier1, "SUPPLIER.LST", {1, 2, 3}},
        {"ACME", MatchKind::Supplier2, "SUPPLIER.LST", {8, 9, 10}},
        {"FRAG", MatchKind::Comment, "COMMENT.LST", {5}},
    };
    for (const auto& c : cases) {
        OpenStartedUp(10, Varied);
        SetPrinterDestinationForTest(dir.File("printer.out"));
        // Typed keys show only to a waiting read, so that the print run does not take
        // them for its stop key.
        console.TypeAfterPolls(1 << 30, {F4, "x", Enter});
        EXPECT_GT(ShowSubList(c.text, c.kind, ColumnArrangement::Standard), 0);
        const std::string file = FileText(dir.File(c.file));
        ASSERT_FALSE(file.empty()) << c.file;
        EXPECT_EQ(file.find("Summary"), std::string::npos) << c.file << ": no totals page";
        // All ten parts are looked up, so a part printed though it did not match fails the test as
        // surely as one left out.
        for (int n = 1; n <= 10; ++n) {
            const bool listed = std::find(c.parts.begin(), c.parts.end(), n) != c.parts.end();
            EXPECT_EQ(file.find(PartName(n)) != std::string::npos, listed) << c.file << " part " << n;
        }
        // One picture for each of F4, "x" and Enter. The test must stop here if there are fewer,
        // since the comparison below reads the third.
        ASSERT_EQ(PicturesAtKeys.size(), 3u);
        EXPECT_TRUE(std::equal(std::begin(PicturesAtKeys[0].cells), std::end(PicturesAtKeys[0].cells),
                               std::begin(PicturesAtKeys[2].cells)))
            << "the Sub-List is there again after printing";
        TearDown();
        // Both supplier kinds print to SUPPLIER.LST. Were the first list left behind, the second
        // case could read it in place of its own.
        std::filesystem::remove(dir.File(c.file));
    }
}

TEST_F(SubList, AnUnreadableRecordEndsTheProgramAsARunTimeError) {
    Open(10, Varied);
    // No key is typed, because the read fails while the records are being searched, before the
    // list waits for one.
    FailOnce(console, FileOp::Read, 4, DosError::HardwareFailure);
    const ProgramResult end =
        RunUntilEnd([] { ShowSubList("SPRING", MatchKind::Description, ColumnArrangement::Standard); });
    EXPECT_TRUE(end.runtimeError);
    // 162 is the number of HardwareFailure, so the DOS error reaches the user unchanged as the
    // exit code.
    EXPECT_EQ(end.code, 162);
}

}  // namespace
