// CIF item readers: cell, names, formula, space-group symbols, wavelength, operators, title, Z.
#include "library/formats/cif_read_items.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "library/formats/cif_read_support.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using namespace cif_detail;

// Room for every number a value can hold before the count tells "exactly one".
constexpr std::size_t Number_Room = 16;

// The value of the first name, else of the second searched from where the first search left
// the first line; the following line when the found item's own line has none and
// next_line_value is set.
struct Item_Value {
    std::string text;
    int line = 0;  // line of the item used, 0 when none was found
};

Item_Value text_item(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name,
                     bool next_line_value) {
    Item_Value item;
    int position = first_line;
    LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last_line, name, item.text);
    if (!item_line_holds(lines, position, last_line, name)) return item;
    first_line = position;
    item.line = position;
    if (item.text.empty() && next_line_value && position < static_cast<int>(lines.size()))
        item.text = std::string(Trim_Blanks(lines[static_cast<std::size_t>(position)]));
    return item;
}

Item_Value text_item(std::span<const std::string> lines, int& first_line, int last_line, std::string_view first_name,
                     std::string_view second_name, bool next_line_value) {
    Item_Value item = text_item(lines, first_line, last_line, first_name, next_line_value);
    if (!item.text.empty()) return item;
    Item_Value second = text_item(lines, first_line, last_line, second_name, next_line_value);
    return second.line > 0 ? second : item;
}

// Setting letters at the end of a Hermann-Mauguin symbol in the form the symbol table takes.
std::string adjust_setting_end(std::string symbol) {
    if (symbol.size() < 2) return symbol;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol.back())));
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[symbol.size() - 2])));
    // A setting already written with its colon ("R -3 m:R", "F d -3 m:1") is the table's form.
    if (d == ':') return symbol;
    const std::size_t n = symbol.size();
    if (c == '1' && (d == 'S' || d == 'Z')) {
        symbol.replace(n - 2, 2, ":1");
    } else if (c == 'S' || c == 'Z') {
        if (d == 'H') symbol.erase(n - 2);
        else if (d == 'R') symbol.replace(n - 2, 2, ":R");
        else symbol.erase(n - 1);
    } else if (c == 'R') {
        if (d == 'H') symbol.erase(n - 2);
        else symbol.replace(n - 1, 1, ":R");
    }
    return std::string(Trim_Right(symbol));
}

// The Hall or Hermann-Mauguin symbol: quoted text only, "?" and "#" blank.
std::string quoted_symbol(std::span<const std::string> lines, int& first_line, int last_line,
                          std::string_view first_name, std::string_view second_name) {
    const Item_Value item = text_item(lines, first_line, last_line, first_name, second_name, true);
    if (item.text == "?" || item.text == "#") return {};
    bool quoted = false;
    std::string symbol = remove_quotes(item.text, quoted);
    return quoted ? std::string(Trim_Blanks(symbol)) : std::string{};
}

// A rest of a formula word counts as a count when it does not begin with a letter and reads as
// exactly one number.
bool formula_count(std::string_view rest, float& count) {
    if (rest.empty() || std::isalpha(static_cast<unsigned char>(rest.front()))) return false;
    std::array<float, Number_Room> values{};
    std::array<int, Number_Room> integers{};
    int n = 0;
    LTMD_Text_Utilities::GETNUM(rest, values, integers, n);
    if (n != 1 || LTMD_Text_Utilities::Text_Utilities_Error) return false;
    count = values[0];
    return true;
}

}  // namespace

void Extract_Cif_Cell(std::span<const std::string> lines, int& first_line, int last_line,
                      std::array<float, 6>& cell, std::array<float, 6>* cell_std) {
    cell = {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
    std::array<float, 6> su{};
    const int caller_first = first_line;
    for (std::size_t k = 0; k < Cif_Cell_Items.size(); ++k) {
        first_line = caller_first;
        float value = 0.0f, sigma = 0.0f;
        if (cell_value(lines, first_line, last_line, Cif_Cell_Items[k], value, sigma) == Cell_Value::Read) {
            cell[k] = value;
            su[k] = sigma;
        }
    }
    if (cell_std) *cell_std = su;
}

void Extract_Cif_Chemical_Name(std::span<const std::string> lines, int& first_line, int last_line,
                               std::string& name, std::size_t name_length) {
    name = text_item(lines, first_line, last_line, "_chemical_name_common", "_chemical_name_systematic", false).text;
    if (name.empty()) return;
    if (name == "; ?" || name == "#") {
        name.clear();
        return;
    }
    bool quoted = false;
    name = cut_text(remove_quotes(name, quoted), name_length);
}

void Extract_Cif_Formula_Sum(std::span<const std::string> lines, int& first_line, int last_line, int& n_elements,
                             std::span<std::string> symbols, std::optional<std::span<float>> counts,
                             std::size_t symbol_length) {
    n_elements = 0;
    std::fill(symbols.begin(), symbols.end(), std::string{});
    if (counts) std::fill(counts->begin(), counts->end(), 0.0f);

    const std::string text(Trim_Left(text_item(lines, first_line, last_line, "_chemical_formula_sum", true).text));
    const auto open = text.find('\'');
    const auto close = text.rfind('\'');
    if (text.empty() || text.front() == '?' || open == std::string::npos || close <= open) return;

    std::array<std::string, Cif_Formula_Words> words;
    int n = 0;
    LTMD_Text_Utilities::Split_Words_Quoted(std::string_view(text).substr(open + 1, close - open - 1), words, n, 10);
    std::size_t room = std::min<std::size_t>(words.size(), symbols.size());
    if (counts) room = std::min(room, counts->size());
    n = std::clamp(n, 0, static_cast<int>(room));

    for (int i = 0; i < n; ++i) {
        const std::string& word = words[static_cast<std::size_t>(i)];
        std::string symbol = word;
        float count = 1.0f;
        if (word.size() >= 2) {
            if (formula_count(std::string_view(word).substr(1), count)) {
                symbol = word.substr(0, 1);
            } else {
                count = 1.0f;
                symbol = word.substr(0, 2);
                if (word.size() >= 3 && !formula_count(std::string_view(word).substr(2), count)) count = 1.0f;
            }
        }
        symbols[static_cast<std::size_t>(i)] = cut_text(symbol, symbol_length);
        if (counts) (*counts)[static_cast<std::size_t>(i)] = count;
    }
    n_elements = n;
}

void Extract_Cif_Hall_Symbol(std::span<const std::string> lines, int& first_line, int last_line, std::string& hall,
                             std::size_t symbol_length) {
    hall = cut_text(quoted_symbol(lines, first_line, last_line, "_symmetry_space_group_name_Hall",
                                  "_space_group_name_Hall"),
                    symbol_length);
}

void Extract_Cif_HM_Symbol(std::span<const std::string> lines, int& first_line, int last_line, std::string& hm,
                           std::size_t symbol_length) {
    hm = cut_text(adjust_setting_end(quoted_symbol(lines, first_line, last_line, "_symmetry_space_group_name_H-M",
                                                   "_space_group_name_H-M_alt")),
                  symbol_length);
}

void Extract_Cif_Wavelength(std::span<const std::string> lines, int& first_line, int last_line, float& wavelength) {
    wavelength = 0.71073f;
    std::array<float, Number_Room> values{};
    std::array<int, Number_Room> integers{};
    int n = 0;
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines, first_line, last_line, "_diffrn_radiation_wavelength", values,
                                              integers, n);
    if (n == 1) wavelength = values[0];
}

void Extract_Cif_Symmetry_Operators(std::span<const std::string> lines, int& first_line, int last_line,
                                    int& n_operators, std::span<std::string> operators, std::size_t operator_length) {
    n_operators = 0;
    std::fill(operators.begin(), operators.end(), std::string{});
    const Item_Value item = text_item(lines, first_line, last_line, "_symmetry_equiv_pos_as_xyz",
                                      "_space_group_symop_operation_xyz", false);
    if (item.line == 0) return;

    auto store = [&](std::string_view text) {
        bool quoted = false;
        const std::string op = remove_quotes(text, quoted);
        if (!quoted || static_cast<std::size_t>(n_operators) >= operators.size()) return;
        operators[static_cast<std::size_t>(n_operators++)] = cut_text(op, operator_length);
    };

    // Rows begin with a value on the item's own line or with the first line that is no name.
    bool rows_begun = false;
    const std::string value(Trim_Left(item.text));
    if (!value.empty() && value.front() != '#' && value.front() != '?') {
        store(value);
        rows_begun = true;
    }
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    for (int i = item.line + 1; i <= last; ++i) {
        const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(i - 1)]);
        if (line.empty()) {
            first_line = i + 1;
            return;
        }
        if (line.front() == '#' || line.front() == '?') continue;
        if (starts_with_word(line, "loop_") || starts_with_word(line, "data_") || (line.front() == '_' && rows_begun)) {
            first_line = i;
            return;
        }
        if (line.front() == '_') continue;
        rows_begun = true;
        store(line);
    }
}

void Extract_Cif_Title(std::span<const std::string> lines, int& first_line, int last_line, std::string& title,
                       std::size_t title_length) {
    title.clear();
    const Item_Value item = text_item(lines, first_line, last_line, "_publ_section_title", true);
    std::string text = item.text;
    if (text == "; ?" || text == "#") return;
    if (item.line > 0 && text.size() <= 3) {
        const std::size_t second = static_cast<std::size_t>(item.line) + 1;
        text = second < lines.size() ? std::string(Trim_Blanks(lines[second])) : std::string{};
    } else if (item.line > 0 && text.front() == ';') {
        // A text field whose first line carries text after its opening ";".
        text = std::string(Trim_Left(std::string_view(text).substr(1)));
    }
    bool quoted = false;
    title = cut_text(remove_quotes(text, quoted), title_length);
}

void Extract_Cif_Z(std::span<const std::string> lines, int& first_line, int last_line, int& z) {
    z = 0;
    std::array<float, Number_Room> values{};
    std::array<int, Number_Room> integers{};
    int n = 0;
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines, first_line, last_line, "_cell_formula_units_Z", values, integers,
                                              n);
    if (n == 1) z = integers[0];
}

}  // namespace LTMD_Structure_Files
