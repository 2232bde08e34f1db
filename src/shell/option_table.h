#pragma once
// The command line: one table of the program's options, from which main dispatches and
// --help and the usage are printed (see OptionTable in option_table.cpp for how to add one).

#include <cstdio>
#include <span>
#include <string>
#include <vector>

// The arguments a row's function gets: those after its option (for the run on a database,
// the database's name when one was given).
using Arguments = std::vector<std::string>;

struct OptionRow {
    enum class Kind {
        Run,             // the program on a database; prints the usage's two first lines
        Flag,            // an option of the run, taken anywhere before "--" (-h, -V); the
                         // usage's second line names them all
        Command,         // a first argument that runs without the screen; its function gets
                         // every argument after it
        CommandOption,   // an option that belongs to the Command named in `of`, read by that
                         // command with ReadCommandArguments; printed under its command
        Text,            // a free line of the usage ("" is an empty line)
        Environment,     // an environment variable and what it does
    };
    Kind kind;
    const char* name;       // "--history", the variable's name; "" for Run and Text
    const char* alias;      // the short form ("-h"), or nullptr
    const char* of;         // CommandOption: the command it belongs to; else nullptr
    const char* operands;   // what follows it, as the usage shows it ("[DATABASE]"); or ""
    const char* usage;      // what it does, as --help says it; '\n' starts a continuation
                            // line under the first; the Text row's line itself
    int (*run)(const Arguments& args);   // the exit status; nullptr for rows that only show
};

// The program's table, in the order --help prints it.
std::span<const OptionRow> OptionTable();

// Runs the command line (the arguments after the program's name) by the table: a first
// argument that names a Command runs it with the rest; otherwise a Flag before "--" runs
// at once, "--" ends the options, any other argument that starts with "-" is refused
// (RefuseOption) and the first that does not names the database (later ones are ignored).
// The exit status.
int RunCommandLine(const Arguments& args, std::span<const OptionRow> table = OptionTable());

// The usage as --help prints it.
std::string UsageText(std::span<const OptionRow> table = OptionTable());

// One command's line of the usage: "brantok --pdf PRINTFILE [OUT.pdf]", for the message
// of a command given the wrong operands.
std::string CommandUsage(const std::string& command, std::span<const OptionRow> table = OptionTable());

// "brantok: unknown option ARG" and the usage on standard error; the exit status 2.
int RefuseOption(const std::string& arg, std::span<const OptionRow> table = OptionTable());

// A command's arguments read by the table: its own options (CommandOption rows of it),
// each with the operand after it when the row has operands, and the operands of the
// command itself, in order ("--" ends the options). Anything else that starts with "-" is
// refused as an unknown option, an option without its operand with a line of its own and
// the usage; then false with `status` the exit status (2).
struct CommandArguments {
    std::vector<std::pair<std::string, std::string>> options;   // name (never the alias), operand
    Arguments operands;
    int status = 0;
    // The operand of the option `name`, or nullptr when it was not given (the last one wins).
    const std::string* Option(const std::string& name) const;
};
bool ReadCommandArguments(const std::string& command, const Arguments& args, CommandArguments& read,
                          std::span<const OptionRow> table = OptionTable());
