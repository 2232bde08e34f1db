#include "platform/files/dos_paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// DOS folds only the letters a-z; everything else must agree byte for byte.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool Exists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

std::string Join(const std::string& base, std::string_view component) {
    std::string path = base;
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
    return path;
}

// The entry of directory `base` whose name equals `component` without regard to case;
// of several, the first in byte order, so the choice does not depend on the directory's
// order. Empty when there is none or the directory cannot be read.
std::string FindIgnoringCase(const std::string& base, std::string_view component) {
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
    }
    closedir(dir);
    return best;
}

}  // namespace

ResolvedName ResolveDosName(std::string_view dosName) {
    if (dosName.find_first_of("?*") != std::string_view::npos)
        return {{}, DosNameProblem::Wildcard};
    std::string_view rest = dosName;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char drive = FoldCase(rest[0]);
        if (drive != 'C') return {{}, DosNameProblem::InvalidDrive};
        rest.remove_prefix(2);
    }
    const bool absolute = !rest.empty() && IsSeparator(rest.front());
    const bool trailing = !rest.empty() && IsSeparator(rest.back());

    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || IsSeparator(rest[i])) {
            if (i > start) components.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }

    const std::string root = absolute ? "/" : "";
    std::string exact = root;
    for (std::string_view c : components) exact = Join(exact, c);

    ResolvedName r;
    // The exact name is the usual case: its look is the one the caller gets.
    r.looked = !exact.empty();
    r.there = r.looked && lstat(exact.c_str(), &r.status) == 0;
    std::string host = exact;
    if (!r.there) {
        // Component by component: once one is missing, the rest cannot exist either.
        host = root;
        bool missing = false;
        for (std::string_view c : components) {
            std::string candidate = Join(host, c);
            // The exact name itself was looked at already.
            if (!missing && c != "." && c != ".." && (candidate == exact || !Exists(candidate))) {
                const std::string found = FindIgnoringCase(host, c);
                if (found.empty())
                    missing = true;
                else
                    candidate = Join(host, found);
            }
            host = candidate;
        }
        // Found in another case: looked at under the name found.
        r.looked = missing || !host.empty();
        r.there = !missing && !host.empty() && lstat(host.c_str(), &r.status) == 0;
    }
    if (host.empty()) host.assign(1, '.');
    if (trailing && host.back() != '/') host += '/';
    r.host = std::move(host);
    return r;
}

bool StatResolved(const ResolvedName& r, struct stat& st) {
    if (r.problem != DosNameProblem::None) return false;
    if (r.looked && !r.there) return false;
    // A name ending in "/" must be a directory, which only following it tells.
    if (r.looked && !S_ISLNK(r.status.st_mode) && r.host.back() != '/') {
        st = r.status;
        return true;
    }
    return stat(r.host.c_str(), &st) == 0;
}

std::string HostParent(const std::string& hostPath) {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string HostRealPath(const std::string& hostPath) {
    std::string target = hostPath;
    // A symbolic link to a file not made yet leads to where that file is to be made.
    for (int hop = 0; hop < 40; ++hop) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            std::string path = real;
            std::free(real);
            return path;
        }
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = readlink(target.c_str(), text.data(), PATH_MAX);
        if (n <= 0) break;
        const std::string link(text.data(), static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : HostParent(target) + "/" + link;
    }
    std::string trimmed = target;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    char* dir = realpath(HostParent(trimmed).c_str(), nullptr);
    if (!dir) return target;
    std::string path = dir;
    std::free(dir);
    if (path.back() != '/') path += '/';
    return path + name;
}

std::string HostSibling(const std::string& hostPath, std::string_view extension) {
    const std::size_t slash = hostPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = hostPath.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = hostPath.size();
    const std::string sibling = hostPath.substr(0, dot) + std::string(extension);
    // A file that has that extension already is never its own sibling.
    return sibling == hostPath ? hostPath + std::string(extension) : sibling;
}

DosError DosCodeForErrno(int error, const std::string& hostPath) {
    switch (error) {
        case ENOENT: {
            struct stat st;
            const std::string parent = HostParent(hostPath);
            const bool inExistingDirectory = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            return inExistingDirectory ? DosError::FileNotFound : DosError::PathNotFound;
        }
        case ENOTDIR:
        case ELOOP:
            return DosError::PathNotFound;
        case ENAMETOOLONG:
            return DosError::NameTooLong;
        case EMFILE:
        case ENFILE:
            return DosError::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case EBUSY:
            return DosError::AccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DosError::DiskWrite;
        case EROFS:
            return DosError::WriteProtected;
        case ENXIO:
        case ENODEV:
            return DosError::NotReady;
        case EIO:
            return DosError::HardwareFailure;
        default:
            return DosError::GeneralFailure;
    }
}
