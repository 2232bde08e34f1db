#pragma once
// What the program and its print helper, brantok-print (tools/print), agree on: the
// printer control bytes inside a print file, and the helper's command line, first answer
// and exit statuses. Header only, with nothing to link, so that both sides of the pipe
// include the one copy. Anything may include it.

#include <string_view>

// ---- The print file ------------------------------------------------------------------
// Text of CR LF lines in code page 437 with these printer control bytes inside.
constexpr char FormFeed = '\x0C';       // FF: the next sheet
constexpr char CondensedOn = '\x0F';    // SI: condensed print
constexpr char CondensedOff = '\x12';   // DC2: normal print again

// ---- The helper's contract -----------------------------------------------------------
constexpr std::string_view PrintHelperName = "brantok-print";

// Its subcommands:
//   pdf [--paper NAME] [--title TEXT] INPUT OUTPUT.pdf   a print file as PDF (INPUT "-":
//       standard input, answered first with HelperReady once OUTPUT can be written,
//       HelperOffLine when it cannot)
//   spool [--dest NAME] [--title TEXT] [--paper NAME]    standard input printed on the
//       spooler, answered first with "HelperReady QUEUE" or "HelperOffLine REASON"
//   labels [--layout NAME] [--skip N] [--title TEXT] OUTPUT.pdf | - | --spool [--dest NAME]
//       shelf labels, one a line on standard input (platform/print/label_sheets.h), as a
//       PDF file, as PDF on standard output ("-"), or printed on the spooler
//   glyphs                                               the characters the font lacks
constexpr std::string_view HelperPdf = "pdf";
constexpr std::string_view HelperSpool = "spool";
constexpr std::string_view HelperGlyphs = "glyphs";
constexpr std::string_view HelperLabels = "labels";
constexpr std::string_view HelperPaperOption = "--paper";
constexpr std::string_view HelperTitleOption = "--title";
constexpr std::string_view HelperDestOption = "--dest";
constexpr std::string_view HelperLayoutOption = "--layout";
constexpr std::string_view HelperSkipOption = "--skip";
constexpr std::string_view HelperSpoolOption = "--spool";
constexpr std::string_view HelperStandardInput = "-";

// The first line the helper writes on its standard output when it reads the print file
// from its standard input: it starts with one of these words.
constexpr std::string_view HelperReady = "ready";
constexpr std::string_view HelperOffLine = "offline";

// Its exit statuses.
enum class HelperExit : int {
    Done = 0,
    Usage = 1,     // bad use, or an input that cannot be read
    Output = 2,    // the output cannot be written
    OffLine = 3,   // the spooler has no destination or does not answer
    Refused = 4,   // the spooler refused or aborted the job
    Stopped = 5,   // stopped by a signal
};

constexpr int HelperExitStatus(HelperExit e) { return static_cast<int>(e); }
