// brantok --export [DATABASE]: the stock list as CSV on standard output.

#include "database/export_parts.h"
#include "database/open_database.h"
#include "platform/files/dos.h"
#include "platform/host/host_file.h"
#include "shell/data_commands.h"

#include <cstdio>
#include <cstring>

int RunExport(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        TellError("--export takes one database at most");
        return 2;
    }
    SettleDatabasePath(args.empty() ? "" : args[0]);
    const std::string file = HostRealPathOf(DatabasePath);
    std::string bytes;
    // The whole file is read before any output, so a failed read prints no partial CSV. The
    // message falls back to DatabasePath when no real path was found.
    if (const int error = ReadHostFile(file, bytes); error != 0) {
        TellError((file.empty() ? DatabasePath : file) + ": " + std::strerror(error));
        return 1;
    }
    const std::string csv = ExportCsv(RecordsOfFile(bytes));
    const bool written = std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size();
    // Flushing comes first in the test so that it runs even after a short write; buffered output
    // may fail only at this point.
    if (std::fflush(stdout) != 0 || !written) {
        TellError(std::string("standard output: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}
