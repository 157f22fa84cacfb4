// The build's renderer of the help pages:
//   render_help_pages <source root> <output folder> <document.md>...
// writes <output folder>/<document>.html for each document (named relative to the source
// root) and copies the pictures they show beside them; ends with status 1 on the first file
// it cannot read or write.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "docs/render/help_pages.hpp"

namespace {

namespace fs = std::filesystem;

bool Fail(const std::string& what) {
    std::fprintf(stderr, "render_help_pages: %s\n", what.c_str());
    return false;
}

bool Write_File(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return Fail("cannot make the folder " + path.parent_path().string() + ": " + error.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out ? true : Fail("cannot write " + path.string());
}

bool Copy_Asset(const fs::path& sources, const std::string& asset, const fs::path& output) {
    std::error_code error;
    fs::create_directories((output / asset).parent_path(), error);
    if (!error) fs::copy_file(sources / asset, output / asset, fs::copy_options::overwrite_existing, error);
    return error ? Fail("cannot copy " + asset + ": " + error.message()) : true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_help_pages <source root> <output folder> <document.md>...\n");
        return 1;
    }
    const fs::path sources = argv[1];
    const auto in_sources = [&sources](const std::string& path) {
        std::error_code error;
        return fs::is_regular_file(sources / path, error);
    };
    const fs::path output = argv[2];
    const std::set<std::string> pages(argv + 3, argv + argc);
    std::set<std::string> assets;
    for (const std::string& document : pages) {
        std::ifstream in(sources / document, std::ios::binary);
        if (!in) return Fail("cannot read " + (sources / document).string()), 1;
        const std::string markdown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Help_Pages::Rendered_Page page = Help_Pages::Render_Page(markdown, document, pages, in_sources);
        const std::string html_name = document.substr(0, document.size() - 3) + ".html";
        if (!Write_File(output / html_name, page.html)) return 1;
        assets.insert(page.assets.begin(), page.assets.end());
    }
    for (const std::string& asset : assets)
        if (!Copy_Asset(sources, asset, output)) return 1;
    return 0;
}
