#include "calculator/readers/reader_lines.hpp"

#include <fstream>

#include "calculator/shared/console.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

std::optional<std::vector<std::string>> Read_Reader_Lines(std::string_view file_name, std::size_t length) {
    const auto resolved = runtime::Resolve_File_Name(file_name);
    if (!resolved) return std::nullopt;
    std::ifstream in(*resolved, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > length) line.resize(length);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::vector<std::string>> Read_Existing_Reader_Lines(const std::string& name) {
    bool exists = false;
    TEST_FILE_EXIST(name, exists, "out");
    if (!exists) return std::nullopt;
    auto lines = Read_Reader_Lines(name);
    if (!lines) WRITE_INFO_FRAMED(" >>> " + name + " cannot be opened !");
    return lines;
}

std::string_view Text_From(std::string_view text, std::size_t position) {
    return position < text.size() ? text.substr(position) : std::string_view{};
}

std::string First_Word(std::string_view text, int length) {
    std::string word;
    if (!runtime::Read_List(text, runtime::Fixed(word, length)).ok()) return {};
    return word;
}

std::vector<std::string> Line_Words(std::string_view line, std::size_t count, std::size_t length) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < count) {
        i = line.find_first_not_of(" ,", i);
        if (i == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" ,", i), line.size());
        words.emplace_back(line.substr(i, std::min(end - i, length)));
        i = end;
    }
    return words;
}

}  // namespace Calculator
