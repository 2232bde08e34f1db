// The account name of the journal: asked of the system's name service (getent), the
// password file where that cannot answer, the id's number where neither knows it.

#include "platform/host/account.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The real user's name in the password file ("" when it has none).
std::string NameInPasswordFile() {
    std::ifstream file("/etc/passwd");
    std::string line;
    const std::string id = std::to_string(getuid());
    while (std::getline(file, line)) {
        const std::size_t a = line.find(':');
        const std::size_t b = line.find(':', a + 1);
        const std::size_t c = line.find(':', b + 1);
        if (a != std::string::npos && c != std::string::npos && line.substr(b + 1, c - b - 1) == id)
            return line.substr(0, a);
    }
    return {};
}

}  // namespace

TEST(AccountName, FromTheNameServiceElseThePasswordFileElseTheNumber) {
    TempDir dir;
    const std::string id = std::to_string(getuid());
    const std::string inFile = NameInPasswordFile();
    const std::string fallback = inFile.empty() ? id : inFile;
    struct Case {
        const char* what;
        std::string script;   // the stand-in for getent ("": none on the PATH)
        std::string name;
    } cases[] = {
        {"an account of a directory service", "echo 'far.away:*:" + id + ":100:Far Away:/home/far:/bin/sh'", "far.away"},
        {"an account the service does not know", "exit 2", fallback},
        {"an answer for another id", "echo 'other:x:" + std::to_string(getuid() + 1) + ":1::/:/bin/sh'", fallback},
        {"a service that does not answer in time", "exec /bin/sleep 30", fallback},
        {"no service to ask", "", fallback},
    };
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    for (const Case& c : cases) {
        const std::string bin = dir.File(std::string("bin-") + std::to_string(&c - cases));
        std::filesystem::create_directory(bin);
        if (!c.script.empty()) {
            std::ofstream(bin + "/getent") << "#!/bin/sh\n" << c.script << "\n";
            std::filesystem::permissions(bin + "/getent", std::filesystem::perms::owner_all);
        }
        // Only the stand-in (or nothing) where getent is looked for; the shell it needs
        // is found by its path.
        setenv("PATH", bin.c_str(), 1);
        ResetAccountForTest();
        EXPECT_EQ(RealUserName(), c.name) << c.what;
        setenv("PATH", savedPath.c_str(), 1);
    }
    // The real service knows the real user as the password file does (the test runs as
    // an account of the file), and the name is asked once per run.
    ResetAccountForTest();
    const std::string first = RealUserName();
    if (!inFile.empty()) {
        EXPECT_EQ(first, inFile);
    }
    setenv("PATH", "", 1);
    EXPECT_EQ(RealUserName(), first) << "asked once per run";
    setenv("PATH", savedPath.c_str(), 1);
}
