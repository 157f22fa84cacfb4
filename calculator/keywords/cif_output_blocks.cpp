#include "calculator/keywords/cif_output_blocks.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

// The items named in the current data block of the file connected to the CIF output unit.
struct Output_Block {
    unsigned long long connection = 0;  // the connection of the unit they belong to
    std::set<std::string> names;        // lower case
    int number = 1;                     // 1 for the block ACTA opened, then 2, 3, ...
};
Output_Block Current;

// The item names of the lines: the first word of a line outside a text field, when it begins
// with an underscore.
std::vector<std::string> Item_Names(std::span<const std::string> lines) {
    std::vector<std::string> names;
    bool in_text = false;
    for (const std::string& line : lines) {
        if (line.starts_with(';')) {
            in_text = !in_text;
            continue;
        }
        if (in_text) continue;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != '_') continue;
        const std::size_t end = line.find_first_of(" \t", first);
        std::string name = line.substr(first, end == std::string::npos ? std::string::npos : end - first);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

void Begin_Cif_Output_Block() {
    Current = Output_Block{};
    Current.connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
}

Cif_Output_Block Held_Cif_Output_Block() {
    if (Current.connection != runtime::Connection_Number(CIF_OUTPUT_UNIT)) return {};
    return {Current.names, Current.number};
}

void Resume_Cif_Output_Block(const Cif_Output_Block& block) {
    Current.connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
    Current.names = block.names;
    Current.number = block.number;
}

void Write_Cif_Output_Piece(std::span<const std::string> lines) {
    if (!runtime::Is_Connected(CIF_OUTPUT_UNIT)) return;
    const unsigned long long connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
    if (connection != Current.connection) {
        Current = Output_Block{};
        Current.connection = connection;
    }
    const std::vector<std::string> names = Item_Names(lines);
    const bool named_before =
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return Current.names.contains(n); });
    if (named_before) {
        ++Current.number;
        Current.names.clear();
        // The block is named after the file (its name without folder and extension).
        const std::optional<std::string> file = runtime::Connected_Name(CIF_OUTPUT_UNIT);
        std::string stem(file ? File_Stem(*file) : std::string_view{});
        stem.erase(0, stem.find_last_of("/\\") == std::string::npos ? 0 : stem.find_last_of("/\\") + 1);
        std::replace_if(stem.begin(), stem.end(), [](unsigned char c) { return std::isspace(c) != 0; }, '_');
        const std::string name = (stem.empty() ? std::string("vernadin") : stem) + "_" + std::to_string(Current.number);
        (void)runtime::Write_Line(CIF_OUTPUT_UNIT, "");
        (void)runtime::Write_Line(CIF_OUTPUT_UNIT, "data_" + name);
    }
    Current.names.insert(names.begin(), names.end());
    for (const std::string& line : lines) (void)runtime::Write_Line(CIF_OUTPUT_UNIT, line);
}

}  // namespace Calculator
