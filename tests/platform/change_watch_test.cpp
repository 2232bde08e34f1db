// Noticing another run's change: the way chosen for a file system, the kernel's
// notification and the polled check, the change counter deciding what is a change.

#include "platform/files/change_counter.h"
#include "platform/files/change_watch.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

struct WayCase {
    long fsType;
    const char* notifyEnv;
    WatchWay way;
};

TEST(ChangeWatch, ChoosesTheWayByFileSystemAndSetting) {
    const WayCase cases[] = {
        {0xEF53, nullptr, WatchWay::Notified},             // ext4
        {0x01021994, "", WatchWay::Notified},              // tmpfs
        {0xEF53, "on", WatchWay::Notified},
        {0xEF53, "off", WatchWay::Polled},
        {0xEF53, "OFF", WatchWay::Polled},
        {0xEF53, "0", WatchWay::Polled},
        {0x6969, nullptr, WatchWay::Polled},                 // NFS
        {static_cast<long>(0xFF534D42), nullptr, WatchWay::Polled},   // CIFS
        {static_cast<long>(static_cast<int>(0xFE534D42)), nullptr, WatchWay::Polled},   // SMB2, sign-extended
        {0x65735546, nullptr, WatchWay::Polled},           // FUSE
    };
    for (const WayCase& c : cases)
        EXPECT_EQ(ChooseWatchWay(c.fsType, c.notifyEnv), c.way) << std::hex << c.fsType;
}

// A database and its companion as two runs share them: this run's companion descriptor
// is the counter's, and "the other run" writes through descriptors of its own.
class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override {
        db = dir.File("STOCK.DB");
        companion = dir.File("STOCK.LCK");
        Write(db, std::string(230, 'a'), 0);
        ownCompanion = open(companion.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(ownCompanion, 0);
        SetChangeCounterFile(ownCompanion);
    }
    void TearDown() override {
        ResetChangeWatchForTest();
        close(ownCompanion);
        unsetenv("BRANTOK_NOTIFY");
    }
    static void Write(const std::string& path, const std::string& bytes, off_t at) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // Another run's save: the record's bytes (same size), then the counter.
    void OtherSaves(char fill) {
        Write(db, std::string(115, fill), 115);
        std::uint64_t value = 0;
        ASSERT_TRUE(ReadChangeCounter(value, false));
        ++value;
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
        Write(companion, std::string(reinterpret_cast<char*>(bytes), 8), ChangeCounterOffset);
    }
    void OwnSaves(char fill) {
        Write(db, std::string(115, fill), 0);
        std::uint64_t value = 0;
        ASSERT_TRUE(AdvanceChangeCounter(value));
        NoteOwnChange(true, value);
    }
    bool Woken() const {
        pollfd p{ChangeWatchFd(), POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

    TempDir dir;
    std::string db, companion;
    int ownCompanion = -1;
};

TEST_F(TwoRuns, TheNotificationWakesForAnotherRunsSaveOnly) {
    ASSERT_EQ(StartChangeWatch(db), WatchWay::Notified);
    EXPECT_EQ(ChangeWatchTimeoutMs(), -1);   // no polling at all
    EXPECT_FALSE(Woken());
    EXPECT_FALSE(TakeChange());

    OtherSaves('b');
    EXPECT_TRUE(Woken());
    EXPECT_TRUE(TakeChange());
    EXPECT_FALSE(Woken());                   // all told at once
    EXPECT_FALSE(TakeChange());

    // This run's own save, and a file written beside the database, wake but change nothing.
    OwnSaves('c');
    Write(dir.File("STOCK.JNL"), "line\r\n", 0);
    EXPECT_TRUE(Woken());
    EXPECT_FALSE(TakeChange());

    // Another run's save that came before this run's own is not lost by it.
    OtherSaves('d');
    OwnSaves('e');
    EXPECT_TRUE(TakeChange());
}

TEST_F(TwoRuns, AFileRenamedOverTheNameIsAChangeAndIsWatchedAfterwards) {
    ASSERT_EQ(StartChangeWatch(db), WatchWay::Notified);
    Write(dir.File("STOCK.TMP"), std::string(115, 'n'), 0);
    ASSERT_EQ(rename(dir.File("STOCK.TMP").c_str(), db.c_str()), 0);
    EXPECT_TRUE(TakeChange());
    EXPECT_FALSE(TakeChange());
    OtherSaves('x');
    EXPECT_TRUE(Woken());
    EXPECT_TRUE(TakeChange());
}

TEST_F(TwoRuns, ThePolledWayChecksTheCounterWithoutTheKernel) {
    setenv("BRANTOK_NOTIFY", "off", 1);
    ASSERT_EQ(StartChangeWatch(db), WatchWay::Polled);
    EXPECT_EQ(ChangeWatchFd(), -1);
    EXPECT_EQ(ChangeWatchTimeoutMs(), ChangePollMs);
    EXPECT_FALSE(TakeChange());
    OtherSaves('b');
    EXPECT_TRUE(TakeChange());
    EXPECT_FALSE(TakeChange());
    OwnSaves('c');
    EXPECT_FALSE(TakeChange());
}

TEST_F(TwoRuns, WithoutACounterTheFileItselfTells) {
    SetChangeCounterFile(-1);
    ASSERT_EQ(StartChangeWatch(db), WatchWay::Notified);
    EXPECT_FALSE(TakeChange());
    Write(db, std::string(115, 'z'), 230);   // an append: the size moves
    EXPECT_TRUE(TakeChange());
    EXPECT_FALSE(TakeChange());
}

TEST_F(TwoRuns, TheCounterAdvancesFromZeroAndIsReadUnderALock) {
    std::uint64_t value = 99;
    ASSERT_TRUE(ReadChangeCounter(value, true));
    EXPECT_EQ(value, 0u);   // never written: the companion is shorter than its place
    for (std::uint64_t expected : {1u, 2u, 3u}) {
        ASSERT_TRUE(AdvanceChangeCounter(value));
        EXPECT_EQ(value, expected);
    }
    ASSERT_TRUE(ReadChangeCounter(value, true));
    EXPECT_EQ(value, 3u);
    SetChangeCounterFile(-1);
    EXPECT_FALSE(ReadChangeCounter(value, false));
    EXPECT_FALSE(AdvanceChangeCounter(value));
}

}  // namespace
