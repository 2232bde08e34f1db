#include "shell/option_table.h"

#include "platform/console/cp437.h"
#include "shell/data_commands.h"
#include "shell/print_options.h"
#include "shell/startup.h"
#include "shell/version.h"

#include <algorithm>

namespace {

int PrintHelp(const Arguments&) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
}

int PrintVersion(const Arguments&) {
    std::printf("brantok %s\n", ProgramVersion());
    return 0;
}

using K = OptionRow::Kind;

// The program's options, in the order --help prints them.
//
// To add an option: one row here and its function (int NAME(const Arguments&), in a file
// of its own beside the others), then the option in README.md and doc/brantok.1 (a test
// checks both name every option and variable of this table) and the saved --help,
// tests/shell/help.txt (a test compares the two byte for byte).
//  - A command of its own (run without the screen, like --export): a Command row; its
//    function gets every argument after it.
//  - An option of one command (such as a --location of a --labels): a CommandOption row
//    with the command's name in `of`, after the command's row; the command reads its
//    arguments with ReadCommandArguments, which refuses what is not its own. Given
//    without its command, the option is refused as any unknown option is.
//  - An option of the run that does its work and ends (as -h does): a Flag row.
//  - A line of notes: a Text row; an environment variable: an Environment row.
constexpr OptionRow Table[] = {
    {K::Run, "", nullptr, nullptr, "[DATABASE]", "", RunOnDatabase},
    {K::Flag, "--help", "-h", nullptr, "", "", PrintHelp},
    {K::Flag, "--version", "-V", nullptr, "", "", PrintVersion},
    {K::Text, "", nullptr, nullptr, "", "Stock keeping for the 80 x 25 text screen.", nullptr},
    {K::Text, "", nullptr, nullptr, "",
     "DATABASE is the parts file (extension .DB, default PARTFILE.DB in the\n"
     "current directory); a name ending in / or \\ means PARTFILE.DB there.\n"
     "-- ends the options: brantok -- -odd opens -ODD.DB.\n"
     "Set BRANTOK_PRINTER to a file, a device or |command to print; a name\n"
     "ending in .pdf gets each report as PDF; unset, reports go to the print\n"
     "spooler's default destination as PDF.\n"
     "Any number of runs may have one database open; NAME.LCK beside it\n"
     "names them (--who lists them). A database that may not be written is\n"
     "opened to look only.",
     nullptr},
    {K::Text, "", nullptr, nullptr, "", "", nullptr},
    {K::Command, "--history", nullptr, nullptr, "[DATABASE [PART ...]]", "the movement journal (DATABASE.JNL)",
     RunHistory},
    {K::Command, "--export", nullptr, nullptr, "[DATABASE]", "the stock list as CSV on standard output", RunExport},
    {K::Command, "--import", nullptr, nullptr, "FILE.csv [DATABASE]", "parts added and changed from a CSV file",
     RunImport},
    {K::Command, "--who", nullptr, nullptr, "[DATABASE]", "the runs that have the database open", RunWho},
    {K::Command, "--pdf", nullptr, nullptr, "PRINTFILE [OUT.pdf]",
     "a print file (MASTER.LST, ...) as PDF\n(MASTER.pdf beside it)", RunPdf},
    {K::Command, "--text", nullptr, nullptr, "PRINTFILE", "a print file as UTF-8 text on standard output", RunText},
    {K::Command, "--labels", nullptr, nullptr, "[DATABASE [PART ...]]",
     "shelf labels with barcodes, to the printer\n(every part not marked deleted, or those named)", RunLabels},
    {K::CommandOption, "--location", nullptr, "--labels", "TEXT", "the parts of a storage location", nullptr},
    {K::CommandOption, "--layout", nullptr, "--labels", "NAME",
     "a4 (3 x 8 labels), letter (3 x 10) or roll\n(62 x 29 mm); default: the paper size's sheet", nullptr},
    {K::CommandOption, "--skip", nullptr, "--labels", "N", "the first N labels of the sheet left empty", nullptr},
    {K::Text, "", nullptr, nullptr, "", "", nullptr},
    {K::Text, "", nullptr, nullptr, "",
     "F1..F10 can also be typed as Esc then 1..9, 0 (or Alt with the digit),\n"
     "for terminals that keep the F-keys for themselves.",
     nullptr},
    {K::Text, "", nullptr, nullptr, "", "", nullptr},
    {K::Text, "", nullptr, nullptr, "", "Environment:", nullptr},
    {K::Environment, "BRANTOK_COLORS", nullptr, nullptr, "",
     "ansi, 256 or rgb: how colours are sent (default: what\nthe terminal can show)", nullptr},
    {K::Environment, "NO_COLOR", nullptr, nullptr, "", "set: highlights in reverse video instead of colour", nullptr},
    {K::Environment, "BRANTOK_PLACE", nullptr, nullptr, "",
     "top-left: a larger window shows the screen at its top\nleft (default: in the middle)", nullptr},
    {K::Environment, "ESCDELAY", nullptr, nullptr, "", "milliseconds to wait after Esc (default 30)", nullptr},
    {K::Environment, "BRANTOK_LOCKS", nullptr, nullptr, "",
     "none: on a file system that takes no locks, open the\ndatabase for writing all the same (only when alone)", nullptr},
    {K::Environment, "BRANTOK_NOTIFY", nullptr, nullptr, "",
     "off: other runs' saves are looked for twice a second\n(default: the kernel tells; polled on network disks)",
     nullptr},
};

// The columns where the usage's descriptions start: of the commands and their options,
// and of the environment.
constexpr std::size_t CommandColumn = 43;
constexpr std::size_t EnvironmentColumn = 19;

bool Names(const OptionRow& row, const std::string& arg) {
    return arg == row.name || (row.alias != nullptr && arg == row.alias);
}

// `left`, then the description from `column` on (two spaces at least), its continuation
// lines indented to the column.
void AddDescribed(std::string& text, std::string left, std::size_t column, const std::string& usage) {
    left.append(left.size() + 2 > column ? 2 : column - left.size(), ' ');
    text += left;
    for (const char c : usage) {
        text += c;
        if (c == '\n') text.append(column, ' ');
    }
    text += '\n';
}

std::string WithOperands(const OptionRow& row) {
    return *row.operands == '\0' ? std::string(row.name) : std::string(row.name) + " " + row.operands;
}

}  // namespace

std::span<const OptionRow> OptionTable() { return Table; }

std::string UsageText(std::span<const OptionRow> table) {
    std::string text;
    for (const OptionRow& row : table) {
        switch (row.kind) {
            case K::Run: {
                text += std::string("Usage: brantok ") + row.operands + "\n";
                std::string flags;
                for (const OptionRow& flag : table) {
                    if (flag.kind != K::Flag) continue;
                    if (!flags.empty()) flags += " | ";
                    flags += flag.alias != nullptr ? std::string(flag.alias) + " | " + flag.name : flag.name;
                }
                if (!flags.empty()) text += "       brantok " + flags + "\n";
                break;
            }
            case K::Command:
                AddDescribed(text, "  brantok " + WithOperands(row), CommandColumn, row.usage);
                for (const OptionRow& option : table) {
                    if (option.kind == K::CommandOption && std::string(option.of) == row.name)
                        AddDescribed(text, "      " + WithOperands(option), CommandColumn, option.usage);
                }
                break;
            case K::Text: text += std::string(row.usage) + "\n"; break;
            case K::Environment: AddDescribed(text, std::string("  ") + row.name, EnvironmentColumn, row.usage); break;
            case K::Flag:
            case K::CommandOption: break;   // shown with the run and with their command
        }
    }
    return text;
}

std::string CommandUsage(const std::string& command, std::span<const OptionRow> table) {
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const OptionRow& r) { return r.kind == K::Command && command == r.name; });
    return row == table.end() ? "brantok " + command : "brantok " + WithOperands(*row);
}

int RefuseOption(const std::string& arg, std::span<const OptionRow> table) {
    std::fprintf(stderr, "brantok: unknown option %s\n", PrintableText(arg).c_str());
    std::fputs(UsageText(table).c_str(), stderr);
    return 2;
}

int RunCommandLine(const Arguments& args, std::span<const OptionRow> table) {
    if (!args.empty()) {
        for (const OptionRow& row : table) {
            if (row.kind == K::Command && Names(row, args[0])) return row.run(Arguments(args.begin() + 1, args.end()));
        }
    }
    Arguments database;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.starts_with('-')) {
            const auto flag = std::find_if(table.begin(), table.end(),
                                           [&arg](const OptionRow& row) { return row.kind == K::Flag && Names(row, arg); });
            return flag != table.end() ? flag->run({}) : RefuseOption(arg, table);
        } else if (database.empty()) {
            database.push_back(arg);
        }
    }
    const auto run = std::find_if(table.begin(), table.end(), [](const OptionRow& row) { return row.kind == K::Run; });
    return run->run(database);
}

const std::string* CommandArguments::Option(const std::string& name) const {
    const auto given = std::find_if(options.rbegin(), options.rend(), [&name](const auto& o) { return o.first == name; });
    return given == options.rend() ? nullptr : &given->second;
}

bool ReadCommandArguments(const std::string& command, const Arguments& args, CommandArguments& read,
                          std::span<const OptionRow> table) {
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (!options || !arg.starts_with('-')) {
            read.operands.push_back(arg);
            continue;
        }
        const auto option = std::find_if(table.begin(), table.end(), [&](const OptionRow& row) {
            return row.kind == K::CommandOption && command == row.of && Names(row, arg);
        });
        if (option == table.end()) {
            read.status = RefuseOption(arg, table);
            return false;
        }
        std::string operand;
        if (*option->operands != '\0') {
            if (++i == args.size()) {
                std::fprintf(stderr, "brantok: %s needs %s\n", option->name, option->operands);
                std::fputs(UsageText(table).c_str(), stderr);
                read.status = 2;
                return false;
            }
            operand = args[i];
        }
        read.options.emplace_back(option->name, operand);
    }
    return true;
}
