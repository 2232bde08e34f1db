#include "shell/missing_database.h"

#include "database/open_database.h"
#include "platform/files/dos.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

NamedDatabase CheckNamedDatabase(const std::string& argument, std::string& message, std::string& there) {
    SettleDatabasePath(argument);
    there = HostPathIfThere(DatabasePath);
    if (argument.empty() || !there.empty()) return NamedDatabase::Open;
    // A name that cannot be a file at all gets the opening's own box.
    const std::string host = HostPath(DatabasePath);
    if (host.empty()) return NamedDatabase::Open;
    // Nor is there a question where it could not be made: its directory is missing.
    const std::size_t slash = host.rfind('/');
    if (slash != std::string::npos && !IsDirectory(slash == 0 ? "/" : host.substr(0, slash))) return NamedDatabase::Open;
    const char last = argument.back();
    // The name is matched as every other name is, without regard to case.
    if (last != '/' && last != '\\' && IsDirectory(HostPath(argument))) {
        // The database inside it, if there is one, is reached with a "/" after the name.
        SettleDatabasePath(argument + "/");
        const bool inside = FileExists(DatabasePath);
        const std::string real = HostRealPathOf(DatabasePath);
        message = "brantok: " + argument + " is a directory; " +
                  (inside ? "its database " + real + " is opened by: brantok " + argument + "/"
                          : "it holds no database");
        SettleDatabasePath(argument);
        return NamedDatabase::Refused;
    }
    if (!isatty(STDIN_FILENO)) {
        message = "brantok: " + HostRealPathOf(DatabasePath) +
                  " not found; no new database is created without a terminal to ask on";
        return NamedDatabase::Refused;
    }
    return NamedDatabase::Ask;
}
