// brantok --who [DATABASE]: the runs that have the database open.

#include "database/open_database.h"
#include "platform/console/cp437.h"
#include "platform/files/dos.h"
#include "platform/files/file_lock.h"
#include "platform/host/account.h"
#include "platform/host/wall_time.h"
#include "shell/data_commands.h"
#include "shell/option_table.h"

#include <cstdio>
#include <string>

// Settles the path, asks OtherRuns for the holders and prints them as a table; the status is 2 for
// more than one argument, otherwise 0, whether or not a run was found.
int RunWho(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        TellError("usage: " + CommandUsage("--who"));
        return 2;
    }
    SettleDatabasePath(args.empty() ? "" : args[0]);
    const std::string host = HostPath(DatabasePath);
    bool unnamed = false;
    // With an empty host path OtherRuns is not called: the list stays empty and unnamed false,
    // which ends in the "no run" line.
    const std::vector<LockHolder> runs = host.empty() ? std::vector<LockHolder>{} : OtherRuns(host, unnamed);
    const std::string name = PrintableText(HostRealPathOf(DatabasePath));
    // An empty list alone does not mean unused: with unnamed set, the heading and the closing line
    // still print.
    if (runs.empty() && !unnamed) {
        std::printf("%s: no run has it open\n", name.c_str());
        return 0;
    }
    std::printf("%-8s %-20s %-12s %s\n", "PID", "HOST", "ACCOUNT", "SINCE");
    for (const LockHolder& run : runs) {
        // The sign is tested before the cast, which would turn -1 into a huge account number.
        const std::string account = run.uid >= 0 ? AccountNameOf(static_cast<unsigned long>(run.uid)) : "?";
        std::printf("%-8ld %-20s %-12s %s\n", run.pid, PrintableText(run.host).c_str(), PrintableText(account).c_str(),
                    run.since > 0 ? LocalTimeIso8601At(run.since).c_str() : "?");
    }
    if (unnamed) std::printf("a reader not named\n");
    return 0;
}
