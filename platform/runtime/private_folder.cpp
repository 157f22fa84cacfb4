#include "platform/runtime/private_folder.hpp"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <vector>

namespace runtime {

Private_Folder::Private_Folder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    const std::string pattern = (base / "refinora_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700 under a name no other process holds.
    if (mkdtemp(name.data())) path_ = name.data();
}

Private_Folder::~Private_Folder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace runtime
