// The program's command line as a user meets it: the real program started with each
// line of arguments, without a terminal, in a fresh directory; its exit status, the first
// line of its standard output and of its standard error, and the files it leaves.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;   // first lines
    std::vector<std::string> files;   // left in the directory, sorted
};

std::string FirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

// The program run with `args` in the current directory, standard input /dev/null.
Outcome StartProgram(const std::vector<std::string>& args) {
    const std::string outFile = "../stdout", errFile = "../stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> line{BRANTOK_PROGRAM};
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : line) argv.push_back(arg.data());
    argv.push_back(nullptr);
    Outcome outcome;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, BRANTOK_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return outcome;
    int wait = 0;
    waitpid(pid, &wait, 0);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    outcome.out = FirstLine(outFile);
    outcome.err = FirstLine(errFile);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        outcome.files.push_back(entry.path().filename().string());
    std::sort(outcome.files.begin(), outcome.files.end());
    return outcome;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& item : items) s += (s.empty() ? "" : " ") + item;
    return s;
}

TEST(CommandLine, EachLineOfArgumentsAndItsOutcome) {
    const std::string usage = "Usage: brantok [DATABASE]";
    const std::string noTerminal = "brantok: standard input and output must be a terminal";
    const std::string notCreated = " not found; no new database is created without a terminal to ask on";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;   // first lines; "brantok 1." is a prefix for the version;
                                // {dir} stands for the directory it runs in
        const char* files;      // left beside the fixture (in.csv, MASTER.LST), "" when none
    } cases[] = {
        {{"--help"}, 0, usage, "", ""},
        {{"-h"}, 0, usage, "", ""},
        {{"stock", "--help"}, 0, usage, "", ""},   // an option of the run anywhere before "--"
        {{"--version"}, 0, "brantok 1.", "", ""},
        {{"-V", "--bogus"}, 0, "brantok 1.", "", ""},   // the first option decides
        {{"--bogus"}, 2, "", "brantok: unknown option --bogus", ""},
        {{"-"}, 2, "", "brantok: unknown option -", ""},
        {{"stock", "--export"}, 2, "", "brantok: unknown option --export", ""},   // a command only first
        {{"--location", "A1"}, 2, "", "brantok: unknown option --location", ""},
        // A named database that is not there: no terminal to ask on, nothing created, no lock left.
        {{"stock"}, 1, "", "brantok: {dir}/STOCK.DB" + notCreated, ""},
        {{"--", "--help"}, 1, "", "brantok: {dir}/--HELP.DB" + notCreated, ""},
        {{}, 1, "", noTerminal, ""},
        {{"--export", "a", "b"}, 2, "", "brantok: --export takes one database at most", ""},
        {{"--export", "stock"}, 1, "", "brantok: {dir}/STOCK.DB: No such file or directory", ""},
        {{"--history"}, 0, "", "", ""},   // no journal: no history
        {{"--import"}, 2, "", "brantok: usage: brantok --import FILE.csv [DATABASE]", ""},
        {{"--import", "none.csv"}, 1, "", "brantok: none.csv: No such file or directory", ""},
        {{"--import", "in.csv", "stock"}, 0, "added 1, changed 0", "", "STOCK.DB STOCK.JNL"},
        {{"--pdf"}, 2, "", "usage: brantok --pdf PRINTFILE [OUT.pdf]", ""},
        {{"--pdf", "a", "b", "c"}, 2, "", "usage: brantok --pdf PRINTFILE [OUT.pdf]", ""},
        {{"--text"}, 2, "", "usage: brantok --text PRINTFILE", ""},
        {{"--text", "none.lst"}, 1, "", "brantok: cannot read none.lst: No such file or directory", ""},
        {{"--text", "."}, 1, "", "brantok: cannot read .: Is a directory", ""},
        {{"--text", "MASTER.LST"}, 0, "first line", "", ""},
        {{"--labels", "stock"}, 1, "", "brantok: {dir}/STOCK.DB: No such file or directory", ""},
        {{"--labels", "--layout", "b5"}, 2, "", "brantok: unknown label layout b5 (a4, letter, roll)", ""},
        {{"--labels", "--location"}, 2, "", "brantok: --location needs TEXT", ""},
        {{"--labels", "--location", "A1", "stock", "P1"}, 2, "",
         "brantok: --labels takes part numbers or --location, not both", ""},
        {{"--labels", "--odd"}, 2, "", "brantok: unknown option --odd", ""},
        {{"--skip", "3"}, 2, "", "brantok: unknown option --skip", ""},   // an option of --labels alone
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directory("run");
        std::filesystem::current_path("run");
        std::ofstream("in.csv") << "Part Number,Description,Qty\nnew-1,a part,3\n";
        std::ofstream("MASTER.LST") << "\x0F" "first line\r\n\x0C";
        const Outcome o = StartProgram(c.args);
        const std::string line = Joined(c.args);
        std::vector<std::string> left;
        for (const std::string& file : o.files)
            if (file != "in.csv" && file != "MASTER.LST") left.push_back(file);
        EXPECT_EQ(o.status, c.status) << line;
        EXPECT_EQ(o.out.substr(0, c.out == "brantok 1." ? c.out.size() : std::string::npos), c.out) << line;
        std::string err = c.err;
        if (const std::size_t at = err.find("{dir}"); at != std::string::npos)
            err.replace(at, 5, std::filesystem::current_path().string());
        EXPECT_EQ(o.err, err) << line;
        EXPECT_EQ(Joined(left), c.files) << line;
        std::filesystem::current_path(dir.path());
    }
}

}  // namespace
