/*
 * Loads a whole text file into memory and cuts single lines into words for the readers. A file
 * goes through name resolution, bounded line reads and truncation, and comes back as a vector or
 * nullopt. The cell routine is the one part that writes to the shared state; the word helpers work
 * on their arguments alone.
 */
#include "calculator/readers/reader_lines.hpp"

#include <fstream>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

std::optional<std::vector<std::string>> Read_Reader_Lines(std::string_view file_name, std::size_t length) {
    const auto resolved = runtime::Resolve_File_Name(file_name);
    if (!resolved) return std::nullopt;
    std::ifstream in(*resolved, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (runtime::Line_Read read; (read = runtime::Read_Bounded_Line(in, line, runtime::Longest_Line)) != runtime::Line_Read::End;) {
        if (read == runtime::Line_Read::Too_Long) {
            runtime::Stop_On_Long_Line(runtime::Long_Line_Text(file_name, static_cast<long long>(lines.size()) + 1, runtime::Longest_Line));
            return std::nullopt;
        }
        // Cutting after the full read keeps the tail from turning up as the next line.
        if (line.size() > length) line.resize(length);
        lines.push_back(line);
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

bool Take_Cell_Without_Uncertainties(const std::array<float, 6>& cell) {
    // The check comes before the first write, so a refused cell leaves the earlier one whole.
    if (const std::string refusal = Cell_Refusal(cell); !refusal.empty()) {
        WRITE_INFO_FRAMED("  ! The cell parameters of the file make no cell (" + refusal + "): they are not taken !");
        return false;
    }
    Shared_State().CELL_AND_BEAM_DATA.PARAM = cell;
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD.fill(0.0f);
    Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = false;
    return true;
}

std::string_view Text_From(std::string_view text, std::size_t position) {
    // substr throws when the position exceeds the size, hence the test.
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
        // Runs of separators count as one: "a,,b" gives two words, with no empty one between.
        i = line.find_first_not_of(" ,", i);
        if (i == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" ,", i), line.size());
        words.emplace_back(line.substr(i, std::min(end - i, length)));
        // Moves past the uncut word, so that characters dropped by `length` do not start another.
        i = end;
    }
    return words;
}

}  // namespace Calculator
