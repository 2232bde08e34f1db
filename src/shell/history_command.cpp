// brantok --history [DATABASE [PART ...]]: the movement journal as a table.

#include "database/journal.h"
#include "database/journal_history.h"
#include "database/open_database.h"
#include "platform/files/side_files.h"
#include "shell/data_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int RunHistory(const std::vector<std::string>& args) {
    SettleDatabasePath(args.empty() ? "" : args[0]);
    const std::vector<std::string> parts(args.empty() ? args.end() : args.begin() + 1, args.end());
    const std::string file = JournalFile();
    std::string journal;
    const int error = ReadSideFile(file, HostRealPathOf(DatabasePath), journal);
    // No journal yet is no history yet.
    if (error == ENOENT) return 0;
    if (error != 0) {
        TellError(file + ": " + std::strerror(error));
        return 1;
    }
    const std::string table = HistoryTable(journal, parts);
    std::fwrite(table.data(), 1, table.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
