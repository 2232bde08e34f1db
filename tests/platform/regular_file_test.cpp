// Opening only plain files, and which side files belong to a database.

#include "platform/host/regular_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Binary mode keeps the bytes as given, and the temporary stream flushes and closes at the
// semicolon, so the file is complete before the next statement looks at it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

// One directory gets a plain file, a FIFO, a link to each and a bound socket, and every case opens
// one path with its own flags. Refusals are told apart by errno, so the descriptor alone does not
// decide a case.
TEST(OpenRegularFile, OpensPlainFilesAndRefusesEverythingElseWithoutWaiting) {
    TempDir dir;
    Write(dir.File("plain"), "abc");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0666), 0);
    // The target is relative, and a relative target is resolved from the link's own directory, so
    // it reaches the files made here whatever the working directory is.
    ASSERT_EQ(symlink("plain", dir.File("link").c_str()), 0);
    ASSERT_EQ(symlink("fifo", dir.File("fifolink").c_str()), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.File("sock");
    // The strict comparison keeps one byte over for the ending zero: copy() adds none, and the
    // zeroed addr supplies it.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    sockPath.copy(addr.sun_path, sockPath.size());
    // Binding creates the socket's name in the directory; nothing has to listen for the open to be
    // tried.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::string path;
        int flags;
        int error;   // 0: opens
    };
    const Case cases[] = {
        {dir.File("plain"), O_RDONLY, 0},
        {dir.File("plain"), O_WRONLY | O_APPEND | O_NOFOLLOW, 0},
        {dir.File("link"), O_RDONLY, 0},                          // followed when allowed
        {dir.File("link"), O_RDONLY | O_NOFOLLOW, ELOOP},
        {dir.File("fifo"), O_RDONLY, EACCES},                     // would wait for a writer
        {dir.File("fifo"), O_WRONLY | O_CREAT, EACCES},           // would wait for a reader
        {dir.File("fifolink"), O_RDWR, EACCES},
        {dir.File("sock"), O_RDONLY, EACCES},
        {"/dev/null", O_WRONLY, EACCES},                          // a device is never opened
        {dir.path(), O_RDONLY, EISDIR},
        {dir.File("missing"), O_RDONLY, ENOENT},
        {dir.File("new"), O_RDWR | O_CREAT | O_EXCL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " flags " + std::to_string(c.flags));
        // Cleared so that an error left by an earlier case cannot pass for this one's.
        errno = 0;
        struct stat st{};
        // The mode matters only where O_CREAT makes a file, as with "new".
        const int fd = OpenRegularFile(c.path, c.flags, 0600, &st);
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << strerror(errno);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Opened without waiting, then an ordinary blocking descriptor with the
            // flags asked for kept.
            const int status = fcntl(fd, F_GETFL);
            EXPECT_EQ(status & O_NONBLOCK, 0);
            EXPECT_EQ(status & O_APPEND, c.flags & O_APPEND);
            // No case passes O_CLOEXEC, so the flag has to come from OpenRegularFile itself.
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
        }
    }
    close(sock);
}

// A look the caller took before another file was renamed over the name (another run's
// CleanUp or import): what the name leads to now is opened, or refused, as with a look
// taken at the opening; never taken for a file that may not be opened.
TEST(OpenRegularFile, ALookTakenBeforeTheNameChangedOpensWhatIsThereNow) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        bool (*replace)(const std::string& path);
        int error;   // 0: opens the new file
    };
    const Case cases[] = {
        {"another plain file", [](const std::string& p) {
             // The new file is written beside the old one and then renamed over it. Both exist at
             // once, so their inode numbers are sure to differ.
             Write(p + ".new", "new");
             return rename((p + ".new").c_str(), p.c_str()) == 0;
         }, 0},
        {"a FIFO", [](const std::string& p) { return unlink(p.c_str()) == 0 && mkfifo(p.c_str(), 0666) == 0; }, EACCES},
        {"nothing", [](const std::string& p) { return unlink(p.c_str()) == 0; }, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("X.DB");
        Write(path, "old");
        struct stat looked{};
        // This look describes the old file; it is handed to the opening after replace() has made
        // it stale.
        ASSERT_EQ(stat(path.c_str(), &looked), 0);
        ASSERT_TRUE(c.replace(path));
        errno = 0;
        struct stat st{};
        const int fd = OpenRegularFile(path, O_RDWR, 0666, &st, &looked);
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << strerror(errno);
            struct stat named{};
            ASSERT_EQ(stat(path.c_str(), &named), 0);
            // The stat filled in by the opening must describe the file now under the name, not the
            // one in looked.
            EXPECT_EQ(st.st_ino, named.st_ino);
            char bytes[4] = {};
            // Three bytes are read into a zeroed array of four, so the text is terminated for the
            // comparison.
            EXPECT_EQ(pread(fd, bytes, 3, 0), 3);
            EXPECT_STREQ(bytes, "new");
            close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
        }
    }
}

TEST(SideFileBelongs, OwnerGroupAndRightsDecide) {
    constexpr uid_t alice = 1000, bob = 1001, carol = 1002;
    constexpr gid_t shop = 500, other = 600;
    // Builds the stat record in memory, so no accounts, files or root rights are needed to try
    // each combination. The type is a regular file unless a case says otherwise.
    auto file = [](uid_t uid, gid_t gid, mode_t mode, mode_t type = S_IFREG) {
        struct stat st{};
        st.st_uid = uid;
        st.st_gid = gid;
        st.st_mode = type | mode;
        return st;
    };
    const struct stat privateDb = file(alice, shop, 0600);
    const struct stat groupDb = file(alice, shop, 0660);
    // The group may read this database but not write it. That is what separates bob's refused file
    // from his accepted one beside groupDb: the group is shop both times.
    const struct stat groupReadDb = file(alice, shop, 0640);
    struct Case {
        const char* what;
        struct stat side;
        struct stat database;
        uid_t user;
        bool belongs;
    };
    const Case cases[] = {
        {"the owner's own", file(alice, shop, 0600), privateDb, alice, true},
        {"made by the running user", file(carol, other, 0600), groupDb, carol, true},
        {"fewer rights than the database", file(alice, shop, 0400), groupDb, alice, true},
        {"planted with more rights", file(bob, other, 0666), privateDb, alice, false},
        {"the owner's own but open to all", file(alice, shop, 0666), privateDb, alice, false},
        {"a clerk of a writing group", file(bob, shop, 0660), groupDb, alice, true},
        {"a group that only reads", file(bob, shop, 0640), groupReadDb, alice, false},
        {"another group", file(bob, other, 0600), groupDb, alice, false},
        {"a FIFO", file(alice, shop, 0600, S_IFIFO), privateDb, alice, false},
        {"a directory", file(alice, shop, 0600, S_IFDIR), privateDb, alice, false},
    };
    // The user is the account running the program, not the database's owner. Carol's file matches
    // groupDb in neither owner nor group and is accepted because she is that user.
    for (const Case& c : cases) EXPECT_EQ(SideFileBelongs(c.side, c.database, c.user), c.belongs) << c.what;
}
