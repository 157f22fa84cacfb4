// The suite's installed files located from the running program's path.
#include "platform/runtime/installed_tree.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace runtime {
namespace {

namespace fs = std::filesystem;

// <program folder>/../<below>, normalised, when it names an existing folder.
std::string Beside_Programs(const fs::path& below) {
    // With the program in /opt/x/bin, parent_path gives /opt/x, so below "share/doc" becomes
    // /opt/x/share/doc. The path is worked out on the text alone; only the check after it asks the
    // file system.
    const std::string programs = Program_Folder();
    if (programs.empty()) return {};
    const fs::path folder = (fs::path(programs).parent_path() / below).lexically_normal();
    std::error_code error;
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

bool Executable_File(const fs::path& path) {
    std::error_code error;
    // A folder also passes the X_OK test when it may be searched, so the regular file test must
    // come first.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string Find_Program(std::string_view name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos) return Executable_File(fs::path(name)) ? std::string(name) : std::string();
    const std::string programs = Program_Folder();
    // The neighbour wins over PATH, so a program starts its sibling from the same installation
    // even when another of that name comes earlier on PATH.
    if (!programs.empty() && Executable_File(fs::path(programs) / name)) return (fs::path(programs) / name).string();
    return Find_On_Search_Path(name);
}

std::string Find_On_Search_Path(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* path = std::getenv("PATH");
    std::string default_path;
    if (!path) {
        // What the launcher (posix_spawnp) searches when PATH is not set.
        if (const std::size_t size = ::confstr(_CS_PATH, nullptr, 0); size > 0) {
            // confstr counts the terminating null in its size, so the buffer first has room for it
            // and is then cut by one; a null left in would become part of the last folder's name.
            default_path.resize(size);
            ::confstr(_CS_PATH, default_path.data(), size);
            default_path.resize(size - 1);
        }
    }
    std::string_view folders = path ? std::string_view(path) : std::string_view(default_path);
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // "/a::/b" tries /a, then the current folder, then /b.
        const fs::path candidate = fs::path(folder.empty() ? std::string(".") : std::string(folder)) / name;
        if (Executable_File(candidate)) return candidate.string();
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return {};
}

std::string Program_Folder() {
    std::error_code error;
    // Linux keeps this link to the running executable, so the result depends neither on argv[0]
    // nor on the current folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string Help_Pages_Folder() { return Beside_Programs(fs::path("share") / "doc" / "refinora" / "html"); }

std::string Help_Page(std::string_view document) {
    const std::string pages = Help_Pages_Folder();
    if (pages.empty() || document.empty()) return {};
    std::string file(document);
    // "editor/README.md" becomes "editor/README.html"; a name that is only ".md" has no stem and
    // stays as it is.
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".md") == 0) file.replace(file.size() - 3, 3, ".html");
    const fs::path page = (fs::path(pages) / file).lexically_normal();
    std::error_code error;
    if (!fs::is_regular_file(page, error)) return {};
    return page.string();
}

}  // namespace runtime
