/*
 * Sorts the program's arguments into a database name or a request that replaces the normal run.
 * ReadCommandLine goes from left to right and returns at the first help, version or refused
 * option, so that one decides the action. PrintUsage writes its text to the stream the caller
 * picks.
 */
#include "shell/command_line.h"

#include <cstring>

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool options = true;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Tested before the general "-" case, which would otherwise refuse it. Only the first "--"
        // is special: with "-- -odd" the database is "-odd", and a second "--" would itself be
        // taken as a name.
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
            // Options count after the name as well: "PARTS -h" still asks for the usage, with
            // database already set to PARTS.
            line.action = CommandLine::Action::Usage;
            return line;
        } else if (options && (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0)) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (options && arg[0] == '-') {
            // Catches a lone "-" too, and also --history, --export, --import, --pdf and --text,
            // which the usage lists but this function does not know.
            line.action = CommandLine::Action::Refused;
            line.refused = arg;
            return line;
        } else if (!named) {
            line.database = arg;
            // A flag rather than a test for an empty database: an empty first argument also counts
            // as the name, so later ones are still ignored.
            named = true;
        }
    }
    return line;
}

void PrintUsage(std::FILE* to) {
    std::fputs("Usage: brantok [DATABASE]\n"
               "       brantok -h | --help | -V | --version\n"
               "Stock keeping for the 80 x 25 text screen.\n"
               "DATABASE is the parts file (extension .DB, default PARTFILE.DB in the\n"
               "current directory); a name ending in / or \\ means PARTFILE.DB there.\n"
               "-- ends the options: brantok -- -odd opens -ODD.DB.\n"
               "Set BRANTOK_PRINTER to a file, a device or |command to print; a name\n"
               "ending in .pdf gets each report as PDF; unset, reports go to the print\n"
               "spooler's default destination as PDF.\n"
               "The database is locked while it is open (NAME.LCK beside it): a second\n"
               "run on it is refused with a line on standard error and exit status 1.\n"
               "\n"
               "  brantok --history [DATABASE [PART ...]]  the movement journal (DATABASE.JNL)\n"
               "  brantok --export [DATABASE]              the stock list as CSV on standard output\n"
               "  brantok --import FILE.csv [DATABASE]     parts added and changed from a CSV file\n"
               "  brantok --pdf PRINTFILE [OUT.pdf]        a print file (MASTER.LST, ...) as PDF\n"
               "                                           (MASTER.pdf beside it)\n"
               "  brantok --text PRINTFILE                 a print file as UTF-8 text on standard output\n"
               "\n"
               "F1..F10 can also be typed as Esc then 1..9, 0 (or Alt with the digit),\n"
               "for terminals that keep the F-keys for themselves.\n"
               "\n"
               "Environment:\n"
               "  BRANTOK_COLORS   ansi, 256 or rgb: how colours are sent (default: what\n"
               "                   the terminal can show)\n"
               "  NO_COLOR         set: highlights in reverse video instead of colour\n"
               "  ESCDELAY         milliseconds to wait after Esc (default 30)\n",
               to);
}
