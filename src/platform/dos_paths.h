#pragma once
// Inside the DOS file services: DOS names to host paths, and host errors to DOS codes.
// Only platform/dos*.cpp include this.

#include <string>
#include <string_view>

// Why a DOS name has no host path.
enum class DosNameProblem { None, InvalidDrive, Wildcard };

struct ResolvedName {
    std::string host;                       // empty when problem != None
    DosNameProblem problem = DosNameProblem::None;
};

// "\" and "/" separate; "C:" (any case) or no drive is the host's one drive whose root is
// "/"; every component that exists is matched against its directory without regard to
// case, an exact match first; components that do not exist are kept as given.
ResolvedName ResolveDosName(std::string_view dosName);

// The DOS code for a host errno after an operation on hostPath: ENOENT is 2 when the
// directory the name lies in exists and 3 when it does not.
int DosCodeForErrno(int error, const std::string& hostPath);

// The directory part of a host path ("." for a bare name).
std::string HostParent(const std::string& hostPath);
