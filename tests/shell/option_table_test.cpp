// The table of options: the usage printed from it, the documents that must name each of
// its options, and the dispatch of a command line by a table.

#include "shell/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string ReadSourceFile(const std::string& name) {
    std::ifstream in(std::string(BRANTOK_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The usage is kept byte for byte: an option added to the table updates the saved copy.
TEST(OptionTable, UsageIsTheSavedHelp) {
    const std::string saved = ReadSourceFile("tests/shell/help.txt");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(UsageText(), saved);
}

// True when `word` stands in `text` as a word of its own: not a piece of a longer option
// or name ("-h" inside "--help" or "-hx" does not count).
bool NamesWord(const std::string& text, const std::string& word) {
    const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !part(text[at - 1]);
        const bool after = at + word.size() == text.size() || !part(text[at + word.size()]);
        if (before && after) return true;
    }
    return false;
}

// The manual page writes each "-" of an option as "\-".
std::string InManualPage(const std::string& name) { return std::regex_replace(name, std::regex("-"), "\\-"); }

// Every option and environment variable of the table, and each variable its free lines
// name, is documented in the README and the manual page.
TEST(OptionTable, EveryOptionAndVariableIsDocumented) {
    const std::string readme = ReadSourceFile("README.md");
    // Without the escapes' backslash before "-", so "\-\-help" reads "--help".
    const std::string manual = std::regex_replace(ReadSourceFile("doc/brantok.1"), std::regex(R"(\\-)"), "-");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    std::vector<std::string> names;
    for (const OptionRow& row : OptionTable()) {
        if (*row.name != '\0') names.push_back(row.name);
        if (row.alias != nullptr) names.push_back(row.alias);
        const std::string usage = row.usage;
        const std::regex variable("BRANTOK_[A-Z_]+");
        for (auto m = std::sregex_iterator(usage.begin(), usage.end(), variable); m != std::sregex_iterator(); ++m)
            names.push_back(m->str());
    }
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        EXPECT_TRUE(NamesWord(readme, name)) << name << " is not in README.md";
        EXPECT_TRUE(NamesWord(manual, name)) << name << " is not in doc/brantok.1 (as " << InManualPage(name) << ")";
    }
}

TEST(OptionTable, NamesWordTakesWholeWordsOnly) {
    EXPECT_TRUE(NamesWord("`-h` prints", "-h"));
    EXPECT_FALSE(NamesWord("--help", "-h"));
    EXPECT_FALSE(NamesWord("-hx", "-h"));
    EXPECT_FALSE(NamesWord("BRANTOK_COLORSX", "BRANTOK_COLORS"));
}

// A small table of its own, whose functions say what ran with what.
std::string Ran;

int Record(const char* what, const Arguments& args) {
    Ran = what;
    for (const std::string& arg : args) Ran += " [" + arg + "]";
    return 7;
}
int RunRow(const Arguments& args) { return Record("run", args); }
int FlagRow(const Arguments& args) { return Record("flag", args); }
int CommandRow(const Arguments& args) { return Record("command", args); }
int OtherRow(const Arguments& args) { return Record("other", args); }

using K = OptionRow::Kind;
constexpr OptionRow TestTable[] = {
    {K::Run, "", nullptr, nullptr, "[DB]", "", RunRow},
    {K::Flag, "--flag", "-f", nullptr, "", "", FlagRow},
    {K::Text, "", nullptr, nullptr, "", "notes", nullptr},
    {K::Command, "--command", "-c", nullptr, "[DB]", "a command\non two lines", CommandRow},
    {K::Command, "--other", nullptr, nullptr, "", "another", OtherRow},
    {K::CommandOption, "--where", "-w", "--command", "PLACE", "where it goes", nullptr},
    {K::CommandOption, "--quiet", nullptr, "--command", "", "says less", nullptr},
    {K::Environment, "SOME_VARIABLE", nullptr, nullptr, "", "what it sets", nullptr},
};

TEST(OptionTable, UsageShowsEachKindOfRow) {
    EXPECT_EQ(UsageText(TestTable), "Usage: brantok [DB]\n"
                                    "       brantok -f | --flag\n"
                                    "notes\n"
                                    "  brantok --command [DB]                   a command\n"
                                    "                                           on two lines\n"
                                    "      --where PLACE                        where it goes\n"
                                    "      --quiet                              says less\n"
                                    "  brantok --other                          another\n"
                                    "  SOME_VARIABLE    what it sets\n");
}

TEST(OptionTable, ACommandsUsageLine) {
    EXPECT_EQ(CommandUsage("--command", TestTable), "brantok --command [DB]");
    EXPECT_EQ(CommandUsage("--other", TestTable), "brantok --other");
    EXPECT_EQ(CommandUsage("--pdf"), "brantok --pdf PRINTFILE [OUT.pdf]");
}

// The command line dispatched by the table: what ran with what, or a refusal (exit 2).
TEST(OptionTable, DispatchesByTheTable) {
    const struct {
        Arguments args;
        int status;
        const char* ran;   // "" when nothing ran
    } cases[] = {
        {{}, 7, "run"},
        {{"stock"}, 7, "run [stock]"},
        {{"stock", "more"}, 7, "run [stock]"},   // later names are ignored
        {{""}, 7, "run []"},
        {{"--", "-odd"}, 7, "run [-odd]"},
        {{"--", "--flag"}, 7, "run [--flag]"},
        {{"-f"}, 7, "flag"},
        {{"stock", "--flag"}, 7, "flag"},       // a flag anywhere before "--"
        {{"stock", "--", "--flag"}, 7, "run [stock]"},
        {{"--command", "a", "--flag"}, 7, "command [a] [--flag]"},   // a command gets all after it
        {{"-c"}, 7, "command"},
        {{"--other", "x"}, 7, "other [x]"},
        {{"stock", "--command"}, 2, ""},   // a command only as the first argument
        {{"--bogus"}, 2, ""},
        {{"-"}, 2, ""},
        {{"--flags"}, 2, ""},
        {{"--where", "x"}, 2, ""},   // a command's option without its command
        {{"--quiet"}, 2, ""},
        {{"stock", "--bogus", "--flag"}, 2, ""},   // the first option decides
    };
    for (const auto& c : cases) {
        Ran.clear();
        testing::internal::CaptureStderr();
        const int status = RunCommandLine(c.args, TestTable);
        const std::string err = testing::internal::GetCapturedStderr();
        std::string line;
        for (const std::string& arg : c.args) line += " [" + arg + "]";
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(Ran, c.ran) << line;
        if (c.status == 2) {
            EXPECT_EQ(err.substr(0, err.find('\n')), "brantok: unknown option " + [&] {
                for (const std::string& arg : c.args)
                    if (arg.starts_with('-') && arg != "--flag") return arg;
                return std::string();
            }()) << line;
            EXPECT_NE(err.find("\nUsage: brantok [DB]\n"), std::string::npos) << line;
        } else {
            EXPECT_EQ(err, "") << line;
        }
    }
}

// A command's own options read from its arguments by the table.
TEST(OptionTable, ReadsACommandsOwnOptions) {
    const struct {
        Arguments args;
        bool read;
        const char* where;   // nullptr: not given
        bool quiet;
        Arguments operands;
        const char* error;   // the first line on standard error when refused
    } cases[] = {
        {{}, true, nullptr, false, {}, ""},
        {{"db", "--where", "A1", "--quiet"}, true, "A1", true, {"db"}, ""},
        {{"-w", "A1", "db", "-w", "B2"}, true, "B2", false, {"db"}, ""},   // the last one wins
        {{"--where", "--quiet"}, true, "--quiet", false, {}, ""},          // the operand is taken as it is
        {{"--", "--quiet", "-w"}, true, nullptr, false, {"--quiet", "-w"}, ""},
        {{"--where"}, false, nullptr, false, {}, "brantok: --where needs PLACE"},
        {{"db", "--flag"}, false, nullptr, false, {}, "brantok: unknown option --flag"},   // the run's, not its
        {{"--other"}, false, nullptr, false, {}, "brantok: unknown option --other"},
    };
    for (const auto& c : cases) {
        CommandArguments read;
        testing::internal::CaptureStderr();
        const bool ok = ReadCommandArguments("--command", c.args, read, TestTable);
        const std::string err = testing::internal::GetCapturedStderr();
        std::string line;
        for (const std::string& arg : c.args) line += " [" + arg + "]";
        ASSERT_EQ(ok, c.read) << line;
        EXPECT_EQ(err.substr(0, err.find('\n')), c.error) << line;
        if (!ok) {
            EXPECT_EQ(read.status, 2) << line;
            EXPECT_NE(err.find("\nUsage: brantok [DB]\n"), std::string::npos) << line;
            continue;
        }
        const std::string* where = read.Option("--where");
        EXPECT_EQ(where == nullptr ? "(none)" : *where, c.where == nullptr ? "(none)" : c.where) << line;
        EXPECT_EQ(read.Option("--quiet") != nullptr, c.quiet) << line;
        EXPECT_EQ(read.operands, c.operands) << line;
    }
}

}  // namespace
