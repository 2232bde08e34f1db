/*
 * Makes a uniquely named directory under the system's temporary path and moves the whole process
 * into it; the destructor moves back first and then deletes the tree.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace bt {

TempDir::TempDir() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "brantok-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so path_ takes the finished name from the same buffer.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // Permissions a test took away must not stop the clean-up.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace bt
