// The suite's installed files located from the running program's path.
#include "platform/runtime/installed_tree.hpp"

#include <filesystem>
#include <system_error>

namespace runtime {
namespace {

namespace fs = std::filesystem;

// <program folder>/../<below>, normalised, when it names an existing folder.
std::string Beside_Programs(const fs::path& below) {
    const std::string programs = Program_Folder();
    if (programs.empty()) return {};
    const fs::path folder = (fs::path(programs).parent_path() / below).lexically_normal();
    std::error_code error;
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

}  // namespace

std::string Program_Folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string Help_Pages_Folder() { return Beside_Programs(fs::path("share") / "doc" / "refinora" / "html"); }

std::string Help_Page(std::string_view document) {
    const std::string pages = Help_Pages_Folder();
    if (pages.empty() || document.empty()) return {};
    std::string file(document);
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".md") == 0) file.replace(file.size() - 3, 3, ".html");
    const fs::path page = (fs::path(pages) / file).lexically_normal();
    std::error_code error;
    if (!fs::is_regular_file(page, error)) return {};
    return page.string();
}

}  // namespace runtime
