// What CleanUp leaves beside the database: the database as it was as PARTFILE.BAK (a
// second name of the old file, replaced by the next CleanUp), and a purge line in the
// journal for each part removed. A backup that cannot be made stops the CleanUp with the
// database untouched.

#include "database/cleanup.h"
#include "database/csv.h"
#include "database/open_database.h"
#include "database/part_record.h"
#include "support/database_fixture.h"
#include "support/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::vector<PartRecord> Parts(std::initializer_list<std::pair<const char*, bool>> numbers) {
    std::vector<PartRecord> parts;
    for (const auto& [number, marked] : numbers)
        parts.push_back(MakePart(PartValues{.number = number, .lastModified = marked ? "<D>" : " 1-Mar-2026"}));
    return parts;
}

ino_t Inode(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The journal's lines without their time and user.
std::vector<std::vector<std::string>> JournalLines(const std::string& path) {
    std::vector<CsvRow> rows;
    int faultLine = 0;
    EXPECT_TRUE(ReadCsv(FileBytes(path), ',', rows, faultLine));
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 1; i < rows.size(); ++i)
        lines.emplace_back(rows[i].fields.begin() + 2, rows[i].fields.end());
    return lines;
}

TEST(CleanUpBackup, TheOldDatabaseIsKeptAndThePurgeJournaled) {
    HeadlessConsole console;
    TempDir dir;
    const std::string db = dir.File("PARTFILE.DB");
    const std::vector<PartRecord> first = Parts({{"A-1", false}, {"B-2", true}, {"C-3", false}, {"D-4", true}});
    WriteDatabase(db, first);
    chmod(db.c_str(), 0640);
    const ino_t old = Inode(db);
    OpenAndLoad(console);
    console.Type({Enter});
    RunUntilEnd([] { CleanUpDatabase(); });

    EXPECT_EQ(FileBytes(dir.File("PARTFILE.BAK")), Bytes(first));
    EXPECT_EQ(Inode(dir.File("PARTFILE.BAK")), old) << "the old file itself, not a copy";
    struct stat st{};
    ASSERT_EQ(stat(dir.File("PARTFILE.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FileBytes(db), Bytes(Unmarked(first)));
    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(JournalLines(dir.File("PARTFILE.JNL")),
              (Lines{{"purge", "B-2", "", "", ""}, {"purge", "D-4", "", "", ""}}));

    // The next CleanUp keeps the database as it then was; the journal grows.
    const std::vector<PartRecord> second = Parts({{"A-1", true}, {"C-3", false}});
    WriteDatabase(db, second);
    OpenAndLoad(console);
    console.Type({Enter});
    RunUntilEnd([] { CleanUpDatabase(); });
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.BAK")), Bytes(second));
    EXPECT_EQ(JournalLines(dir.File("PARTFILE.JNL")).size(), 3u);
    EXPECT_EQ(FileBytes(db), Bytes(Unmarked(second)));
}

TEST(CleanUpBackup, ABackupThatCannotBeMadeLeavesTheDatabase) {
    HeadlessConsole console;
    TempDir dir;
    const std::vector<PartRecord> parts = Parts({{"A-1", false}, {"B-2", true}});
    WriteDatabase(dir.File("PARTFILE.DB"), parts);
    // Where the backup is made, something that cannot be removed as a file.
    fs::create_directories(dir.File("PARTFILE.BAK.new/inside"));
    OpenAndLoad(console);
    console.Type({"r", "a"});
    RecordScreensAtKeyReads(console);
    EXPECT_EQ(RunUntilEnd([] { CleanUpDatabase(); }).code, 0);
    EXPECT_TRUE(AnyScreenShowed("File Access Denied"));
    EXPECT_EQ(FileBytes(dir.File("PARTFILE.DB")), Bytes(parts));
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.BAK")));
    EXPECT_FALSE(fs::exists(dir.File("PARTFILE.JNL")));
}

}  // namespace
