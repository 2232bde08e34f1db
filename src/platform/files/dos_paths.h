#pragma once
// Inside the DOS file services: DOS names to host paths, and host errors to DOS codes.
// Private to platform/files/: only the file services include this.

#include "platform/dos_error.h"
#include "platform/platform.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

// Why a DOS name has no host path.
enum class DosNameProblem { None, InvalidDrive, Wildcard };

struct ResolvedName {
    std::string host;                       // empty when problem != None
    DosNameProblem problem = DosNameProblem::None;
    // What resolving saw at `host` (lstat: a symbolic link there is not followed), when
    // `looked`; `there` says whether anything was.
    bool looked = false;
    bool there = false;
    struct stat status {};
};

// "\" and "/" separate; "C:" (any case) or no drive is the host's one drive whose root is
// "/"; every component that exists is matched against its directory without regard to
// case, an exact match first; components that do not exist are kept as given.
ResolvedName ResolveDosName(std::string_view dosName);

// The status of what a resolved name reaches, symbolic links followed: what resolving
// saw, unless that was a link, nothing was looked at or the name ends in "/" (which only
// a directory may), else looked at now. False when nothing is there (or the name has no
// host path).
bool StatResolved(const ResolvedName& r, struct stat& st);

// The DOS code for a host errno after an operation on hostPath: ENOENT is 2 when the
// directory the name lies in exists (FileNotFound) and 3 when it does not (PathNotFound).
DosError DosCodeForErrno(int error, const std::string& hostPath);

// The directory part of a host path ("." for a bare name).
std::string HostParent(const std::string& hostPath);

// The real path of a host file: every symbolic link resolved, "." and ".." gone. For a
// file that does not exist yet, its directory's real path and the name as given (where a
// symbolic link to it points, when the name is one); when even the directory cannot be
// resolved, the path as given.
std::string HostRealPath(const std::string& hostPath);

// A file beside hostPath of the same name with another extension: "/d/stock.db" and
// ".TMP" give "/d/stock.TMP" (a dot that starts the name is not an extension). Never
// hostPath itself: "/d/stock.TMP" gives "/d/stock.TMP.TMP".
std::string HostSibling(const std::string& hostPath, std::string_view extension);

// The pending error the services share (see DosIoResult in platform/files/dos.h): sets it.
void SetDosError(DosError code);
// True while benchmarks have the commits to disk skipped (DosSkipCommitsForBench).
bool DosCommitsSkipped();
// Asks Platform.FileFault whether a test injects a fault into this operation; when it
// does, the pending error is set and true returned: the operation must then do nothing.
bool DosFaultInjected(FileOp op, const std::string& hostPath);
