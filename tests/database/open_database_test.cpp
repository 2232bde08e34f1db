// Opening the database: the path rules, the opening box, creating or opening the file,
// and every way that can fail.

#include "database/cleanup.h"
#include "database/open_database.h"
#include "database/save_part.h"
#include "database/part_index.h"
#include "screen/windows.h"
#include "platform/host/program_end.h"
#include "shell/startup.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Settles paths and opens databases in a temporary directory, then reads the outcome from the
// program's globals, the screens recorded at key reads and the files on disk. SettleDatabasePath
// is called alone for the naming rules. Opening goes through OpenAndLoad where it should succeed,
// and through RunProgram or RunUntilEnd where the program is expected to end. The typed keys,
// injected faults and screen recording have to be in place before that call, because it runs
// through its prompts without coming back to the test.
TEST(SettleDatabasePath, ThePathRules) {
    // The path keeps the whole name, while DatabaseName is cut to eight characters:
    // verylongname.dat gives the path VERYLONGNAME.DB and the name VERYLONG. The extension starts
    // at the first dot of the last part of the path, so a.b.c becomes A.DB and the dot in data.old
    // is left alone. Without a drive in the argument the letter is C.
    struct Case {
        std::string argument;
        std::string path, dir, name, ext;
        char drive;
    } cases[] = {
        {"", "PARTFILE.DB", "", "PARTFILE", ".DB", 'C'},
        {"b:", "B:PARTFILE.DB", "B:", "PARTFILE", ".DB", 'B'},
        {"c:\\stock\\", "C:\\STOCK\\PARTFILE.DB", "C:\\STOCK\\", "PARTFILE", ".DB", 'C'},
        {"stock", "STOCK.DB", "", "STOCK", ".DB", 'C'},
        {"stock.txt", "STOCK.DB", "", "STOCK", ".DB", 'C'},
        {"stock.x", "STOCK.DB", "", "STOCK", ".DB", 'C'},
        {"stock.", "STOCK.DB", "", "STOCK", ".DB", 'C'},
        {"stock.db", "STOCK.DB", "", "STOCK", ".DB", 'C'},
        {"a.b.c", "A.DB", "", "A", ".DB", 'C'},
        {"..\\data.old\\stock", "..\\DATA.OLD\\STOCK.DB", "..\\DATA.OLD\\", "STOCK", ".DB", 'C'},
        {"/home/ann/stock", "/HOME/ANN/STOCK.DB", "/HOME/ANN/", "STOCK", ".DB", 'C'},
        {"data/", "DATA/PARTFILE.DB", "DATA/", "PARTFILE", ".DB", 'C'},
        {"c:stock", "C:STOCK.DB", "C:", "STOCK", ".DB", 'C'},
        {"verylongname.dat", "VERYLONGNAME.DB", "", "VERYLONG", ".DB", 'C'},
        {"x.verylong", "X.DB", "", "X", ".DB", 'C'},
        // A host path is cut nowhere: the extension is always forced.
        {std::string(80, 'x'), std::string(80, 'X') + ".DB", "", "XXXXXXXX", ".DB", 'C'},
        {std::string(74, 'x') + ".txt", std::string(74, 'X') + ".DB", "", "XXXXXXXX", ".DB", 'C'},
        {std::string(70, 'd') + "/notes", std::string(70, 'D') + "/NOTES.DB", std::string(70, 'D') + "/", "NOTES",
         ".DB", 'C'},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        SettleDatabasePath(c.argument);
        EXPECT_EQ(DatabasePath, c.path) << c.argument;
        EXPECT_EQ(DatabaseDir, c.dir) << c.argument;
        EXPECT_EQ(DatabaseName, c.name) << c.argument;
        EXPECT_EQ(DatabaseExt, c.ext) << c.argument;
        EXPECT_EQ(DatabaseDrive, c.drive) << c.argument;
    }
}

TEST(OpenDatabase, AMissingFileIsCreatedEmpty) {
    HeadlessConsole console;
    TempDir dir;
    CountFileOps(console);
    OpenAndLoad(console);
    EXPECT_EQ(FileOpsSeen(FileOp::Create), 1);
    EXPECT_TRUE(fs::exists(dir.File("PARTFILE.DB")));
    // A database without parts is a file of no bytes, as the records have no header before them.
    EXPECT_EQ(fs::file_size(dir.File("PARTFILE.DB")), 0u);
    EXPECT_TRUE(DosIsOpen(DatabaseFile));
    EXPECT_EQ(PartCount, 0);
    EXPECT_EQ(SaveDate(), " 1-Mar-2026");
    // Drives are counted from A as 1, so 3 agrees with the C: that begins StartDir.
    EXPECT_EQ(StartDrive, 3);
    std::string start = "C:" + dir.path();
    // StartDir is kept in DOS form, so the host's slashes have to be turned before the two can be
    // compared.
    std::replace(start.begin(), start.end(), '/', '\\');
    EXPECT_EQ(StartDir, start);
    EXPECT_GT(FreeSpace, 0);
    EXPECT_TRUE(ExitHandlerInstalled());
    EXPECT_EQ(WindowDepth, 1) << "both boxes closed";
    // Blank rows show that closing the boxes put back what was under them.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(console.Row(r), std::string(80, ' ')) << r;
}

// The stamp is written out when first needed, but for the day of the opening: a run
// opened before midnight stamps that day's date.
TEST(OpenDatabase, TheDateStampIsTheDayOfTheOpening) {
    HeadlessConsole console;
    TempDir dir;
    console.nowMs = 1000;
    OpenAndLoad(console);
    console.nowMs += 90 * 60 * 1000;
    // A value that the right answer cannot be, so that the check below sees what SaveDate asked
    // for and nothing left from the opening.
    console.dateAgoMs = 1;
    // The text returned does not matter here. The call is made for the request it sends to the
    // console, which records how far back the date was wanted.
    SaveDate();
    EXPECT_EQ(console.dateAgoMs, 90u * 60 * 1000) << "the date asked for is the opening's";
}

TEST(OpenDatabase, AnExistingFileIsOpenedWhateverTheCaseOfItsName) {
    HeadlessConsole console;
    TempDir dir;
    fs::create_directory(dir.File("Stock"));
    FillDatabase(dir.File("Stock/parts.db"), 12);
    // Taken before the opening, to show at the end that opening and loading write nothing into the
    // database.
    const std::string bytes = FileBytes(dir.File("Stock/parts.db"));
    OpenAndLoad(console, "stock\\parts");
    EXPECT_EQ(DatabasePath, "STOCK\\PARTS.DB");
    EXPECT_EQ(PartCount, 12);
    // The DOS path is in capitals while the host's name keeps its own case. If the lookup missed
    // the match, a second file in capitals would appear and the set of names below would show it.
    EXPECT_EQ(DatabaseFile.host, "Stock/parts.db");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.File("Stock"))) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"parts.db", "parts.LCK"})) << "the database and, while it is open, its lock";
    EXPECT_EQ(FileBytes(dir.File("Stock/parts.db")), bytes);
}

TEST(OpenDatabase, TheOpeningBoxStandsBehindAnError) {
    HeadlessConsole console;
    TempDir dir;
    // The fault hits the first create alone, so the Retry typed below succeeds.
    FailOnce(console, FileOp::Create, 1, DosError::NotReady);
    RecordScreensAtKeyReads(console);
    console.Type({"r"});
    OpenAndLoad(console);
    const ScreenShot s = ScreenShowing("Drive or Printer NOT Ready");
    // The box is 41 columns wide: two corners and 39 columns inside.
    EXPECT_EQ(s.Text(20, 10, 41), "╔═══════════════════════════════════════╗");
    // The high digit of an attribute is the background and the low digit the text: 1F is white on
    // blue, and the 1E of the title is yellow on blue.
    EXPECT_EQ(s.Attr(20, 10), 0x1F);
    // Sixteen blanks, seven letters and sixteen blanks fill the 39 columns inside, and the
    // fortieth character is the right border. The title therefore starts at column 37, where its
    // colour is checked.
    EXPECT_EQ(s.Text(21, 13, 40), std::string(16, ' ') + "BRANTOK" + std::string(16, ' ') + "║");
    EXPECT_EQ(s.Attr(37, 13), 0x1E);
    EXPECT_EQ(s.Attr(21, 11) & 0x70, 0x10) << "the box is blue inside";
    EXPECT_TRUE(s.Row(19).find("Abort") != std::string::npos && s.Row(19).find("Retry") != std::string::npos);
    EXPECT_TRUE(fs::exists(dir.File("PARTFILE.DB"))) << "Retry created it";
    EXPECT_EQ(WindowDepth, 1);
}

TEST(OpenDatabase, AMissingDirectoryOffersRetryWhichWorksOnceItExists) {
    HeadlessConsole console;
    TempDir dir;
    RecordScreensAtKeyReads(console);
    console.Type({"r", "r"});
    // The first Retry still finds no directory; before the second it is made.
    int reads = 0;
    // The outer action runs before the first key is read and sets the inner one for the second.
    // The directory thus appears after the first Retry has failed and just before the second is
    // typed.
    BeforeNextKeyRead([&] {
        ++reads;
        BeforeNextKeyRead([&] {
            ++reads;
            fs::create_directory("stock");
        });
    });
    OpenAndLoad(console, "STOCK\\NEW");
    // Two reads prove that the first Retry led back to the message. Had it succeeded, the second
    // key would be left over.
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(console.ScriptDone());
    const ScreenShot s = ScreenShowing("Path NOT Found");
    EXPECT_NE(s.Row(19).find("Retry"), std::string::npos);
    // The existing directory is found in small letters, while the new file takes the capitals of
    // the settled path.
    EXPECT_TRUE(fs::exists(dir.File("stock/NEW.DB")));
    EXPECT_TRUE(DosIsOpen(DatabaseFile));
}

TEST(OpenDatabase, AbortWhileCreatingEndsTheProgramAndRestoresTheStart) {
    HeadlessConsole console;
    TempDir dir;
    console.Type({"a"});
    const ProgramResult end = RunProgram("missing\\stock");
    // Abort is an ordinary end: code 0 and no runtime error.
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(end.runtimeError);
    EXPECT_TRUE(console.ScriptDone());
    EXPECT_FALSE(ExitHandlerInstalled()) << "ExitHandler ran";
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
    EXPECT_EQ(PartIndex, nullptr) << "the index released";
    // Opening makes the file and never a directory that is missing on the way to it.
    EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST(OpenDatabase, AnExistingFileThatCannotBeOpenedOffersAbortOnly) {
    struct Case {
        const char* what;
        bool directory;     // a directory where the file should be
        DosError injected;  // else the fault injected on opening
        const char* message;
    } cases[] = {
        {"a directory", true, DosError::None, "File Access Denied"},
        {"no handle left", false, DosError::TooManyOpenFiles, "Too Many Open Files"},
        {"a disk error", false, DosError::HardwareFailure, "Hardware Failure"},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        if (c.directory)
            fs::create_directory(dir.File("PARTFILE.DB"));
        else
            FillDatabase(dir.File("PARTFILE.DB"), 5);
        // A directory has no bytes to compare, so it gets an empty text and the check at the end
        // leaves it out.
        const std::string bytes = c.directory ? "" : FileBytes(dir.File("PARTFILE.DB"));
        if (c.injected != DosError::None) FailOnce(console, FileOp::Open, 1, c.injected);
        RecordScreensAtKeyReads(console);
        // R and Enter must leave the message standing, so the A is the third key read at the same
        // box.
        console.Type({"r", Enter, "a"});   // R is not offered
        const ProgramResult end = RunProgram("");
        EXPECT_EQ(end.code, 0) << c.what;
        EXPECT_TRUE(console.ScriptDone()) << c.what;
        const ScreenShot s = ScreenShowing(c.message);
        EXPECT_EQ(s.Row(19).find("Retry"), std::string::npos) << c.what;
        EXPECT_NE(s.Row(19).find("Abort"), std::string::npos) << c.what;
        // One screen for each typed key. Fewer would mean that R or Enter had been taken as an
        // answer.
        EXPECT_EQ(ScreensAtKeyReads().size(), 3u) << c.what;
        if (!c.directory) {
            EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), bytes) << c.what;
        }
        EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
    }
}

TEST(OpenDatabase, NamesThatCanNeverBeCreated) {
    struct Case {
        const char* argument;
        const char* message;
        int freeSpace;   // 1: positive
    } cases[] = {
        {"b:", "Invalid Drive Number", -1},
        {"a:\\stock\\", "Invalid Drive Number", -1},
        {"st?ck", "Path NOT Found", 1},
        {"*", "Path NOT Found", 1},
    };
    for (const Case& c : cases) {
        HeadlessConsole console;
        TempDir dir;
        // A file of exactly that name is put on the host, where ? and * are ordinary characters.
        // The opening must still refuse it, so the message cannot come from the file being absent.
        if (std::string(c.argument).find_first_of("?*") != std::string::npos)
            WriteFileBytes(dir.File(std::string(c.argument).find('?') != std::string::npos ? "ST?CK.DB" : "*.DB"), "");
        RecordScreensAtKeyReads(console);
        console.Type({"r", "r", "a"});   // Retry fails again and again
        // The start's steps are done by hand here, with the screen and the index ready before the
        // opening, and a refused opening ends the program with code 0.
        const ProgramResult end = RunUntilEnd([&] {
            InitScreen();
            ReservePartIndex();
            if (!OpenDatabase(c.argument)) EndProgram(0);
        });
        EXPECT_EQ(end.code, 0) << c.argument;
        EXPECT_TRUE(console.ScriptDone()) << c.argument;
        EXPECT_EQ(ScreensAtKeyReads().size(), 3u) << c.argument;
        ScreenShowing(c.message);
        if (c.freeSpace < 0)
            EXPECT_EQ(FreeSpace, -1) << c.argument;
        else
            EXPECT_GT(FreeSpace, 0) << c.argument;
    }
}

TEST(RunProgram, StartAndEndOnAnEmptyDirectory) {
    HeadlessConsole console;
    TempDir dir;
    console.Type({F10});
    const ProgramResult end = RunProgram("");
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(end.runtimeError);
    // A run that adds nothing leaves the new database empty.
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), "");
    EXPECT_TRUE(fs::exists(dir.File("PARTFILE.DB")));
    EXPECT_FALSE(DosIsOpen(DatabaseFile)) << "closed by the exit";
}

// Long host paths: the database is the name's own ".DB" file, whatever the length, and no
// other file is written; a name the file system cannot take gets its own message.
TEST(OpenDatabase, LongPathsOpenTheirOwnDatabase) {
    for (const std::size_t length : {79u, 300u}) {
        HeadlessConsole console;
        TempDir dir;
        // Directories of 49 characters down to a path of the length wanted (from the
        // current directory), ending in "notes".
        std::string relative;
        while (relative.size() + 50 + 6 <= length) relative += std::string(49, 'd') + "/";
        // The six left out are the slash and "notes". For 79, one directory of 50 with its slash
        // leaves 23 letters here; for 300, five of them leave 44.
        relative += std::string(length - relative.size() - 6, 'e') + "/";
        fs::create_directories(dir.File(relative));
        relative += "notes";
        ASSERT_EQ(relative.size(), length);
        // The user's file has the argument's exact name, without an extension. The program must
        // work on NOTES.DB beside it and leave this one alone.
        WriteFileBytes(dir.File(relative), "the user's own notes");
        OpenAndLoad(console, relative);
        CurrentPart = MakePart("BOLT");
        // Saving at index PartCount adds the part after the last one. The code -1 shows that the
        // step came back without ending the program.
        ASSERT_EQ(RunUntilEnd([] { SavePart(PartCount); }).code, -1);
        console.Type({Enter});
        // Cleaning up is part of the test because it writes a backup, whose name is also made from
        // the long path.
        ASSERT_EQ(RunUntilEnd([] { CleanUpDatabase(); }).code, -1);
        EXPECT_EQ(FileBytes(dir.File(relative)), "the user's own notes") << length;
        // Dropping the last five characters removes "notes" and keeps the directories, so the name
        // can be given in the capitals the program uses.
        EXPECT_EQ(ReadDatabase(dir.File(relative.substr(0, length - 5) + "NOTES.DB")).size(), 1u) << length;
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file()) files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"notes", "NOTES.DB", "NOTES.BAK", "NOTES.JNL", "NOTES.LCK"}))
            << "nothing but the notes, the database, its backup, its journal and (while it is open) its lock";
    }
}

TEST(OpenDatabase, ANameTooLongForTheFileSystem) {
    HeadlessConsole console;
    TempDir dir;
    console.Type({"a"});
    RecordScreensAtKeyReads(console);
    const ProgramResult end = RunUntilEnd([] {
        // All 300 characters are one name, more than common file systems take. The path of 300 in
        // the test above passes because its directories are short.
        if (!OpenDatabase(std::string(300, 'n'))) EndProgram(0);
    });
    EXPECT_EQ(end.code, 0);
    ScreenShowing("File Name Too Long");
    // Nothing may remain of the attempt, a lock file included.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OpenDatabase, ANamedDatabaseThatIsNotThereIsCreatedOnlyAfterY) {
    struct Case {
        const char* answer;
        bool created;
    };
    // Y in either case creates the file. Enter takes the N shown as the default, and a letter that
    // is neither counts as no.
    for (const Case c : {Case{"n", false}, Case{"y", true}, Case{"Y", true}, Case{"\r", false}, Case{"x", false}}) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        HeadlessConsole console;
        TempDir dir;
        RecordScreensAtKeyReads(console);
        console.Type({c.answer});
        // Without this flag a missing file is made with no question, as the tests above that type
        // no key rely on.
        AskBeforeCreating = true;
        if (c.created) {
            OpenAndLoad(console, "partfle");
            EXPECT_TRUE(DosIsOpen(DatabaseFile));
            EXPECT_EQ(WindowDepth, 1) << "both boxes closed";
        } else {
            // A refusal ends the program, so this goes through RunProgram, which hands back the
            // exit code.
            const ProgramResult end = RunProgram("partfle");
            EXPECT_EQ(end.code, 0);
        }
        const ScreenShot s = ScreenShowing("Create a NEW Database ? [Y/N] N");
        EXPECT_NE(s.Row(16).find("Database PARTFLE.DB NOT Found."), std::string::npos) << s.Row(16);
        EXPECT_NE(s.Row(18).find("Create a NEW Database ? [Y/N]"), std::string::npos) << s.Row(18);
        EXPECT_NE(s.Text(21, 13, 40).find("BRANTOK"), std::string::npos) << "in front of the opening box";
        EXPECT_EQ(fs::exists(dir.File("PARTFLE.DB")), c.created);
        if (!c.created) {
            EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing made, the lock file gone too";
        }
    }
}

TEST(OpenDatabase, ADatabaseMadeWhileTheQuestionWaitedIsOpenedNotEmptied) {
    HeadlessConsole console;
    TempDir dir;
    // The action runs in the midst of the typed keys, after the program has found no file and
    // before it reads the Y. The answer therefore arrives when the database already exists.
    console.Type({Key::Action([&] { FillDatabase(dir.File("STOCK.DB"), 3); }), "y"});
    AskBeforeCreating = true;
    OpenAndLoad(console, "stock");
    EXPECT_EQ(PartCount, 3);
    // Three whole records remain. Creating the file at this point would have cut it to nothing.
    EXPECT_EQ(fs::file_size(dir.File("STOCK.DB")), 3u * PartRecordSize);
}
