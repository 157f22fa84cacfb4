// Bounded line reading of the plotter's settings files.
#include "plotter/config/setting_lines.hpp"
#include "library/maths/text_trim.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Plotter {
namespace {

// Collects lines from a run of characters; each is cut at max_width while it is read.
template <class Iterator>
std::vector<std::string> Collect_Lines(Iterator at, Iterator end, std::size_t max_width, std::size_t max_lines) {
    std::vector<std::string> lines;
    if (max_lines == 0) return lines;
    std::string line;
    std::size_t count = 0;  // characters of the line read so far, those beyond the cut included
    bool cr_last = false;   // the last of them is a CR
    for (; at != end; ++at) {
        const char c = *at;
        if (c == '\n') {
            if (cr_last && count <= max_width) line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
            count = 0;
            cr_last = false;
            if (lines.size() >= max_lines) return lines;
            continue;
        }
        ++count;
        cr_last = c == '\r';
        if (line.size() < max_width) line.push_back(c);
    }
    if (count > 0) {
        if (cr_last && count <= max_width) line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<std::string> Split_Setting_Lines(std::string_view text, std::size_t max_width, std::size_t max_lines) {
    return Collect_Lines(text.begin(), text.end(), max_width, max_lines);
}

std::optional<std::vector<std::string>> Read_Setting_Lines(const std::string& path, std::size_t max_width,
                                                           std::size_t max_lines) {
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return Collect_Lines(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), max_width,
                         max_lines);
}


std::string Join_Setting_Path(std::string_view folder, std::string_view separator, std::string_view name) {
    std::string path(folder);
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += separator;
    path += name;
    return path;
}

}  // namespace Plotter
