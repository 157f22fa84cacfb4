// CIF item readers: cell, names, formula, space-group symbols, wavelength, operators, title, Z.
#include "library/formats/cif_read_items.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "library/formats/cif_read_support.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using namespace cif_detail;

// Room for every number a value can hold before the count tells "exactly one".
constexpr std::size_t Number_Room = 16;
// The width of a word of an operator table before a cut; every word of a line is taken (a
// line of 2048 characters may hold the rows of a whole group).
constexpr std::size_t Gathered_Length = 256;

// The value of the first name, else of the second searched from where the first search left
// the first line; the following line when the found item's own line has none and
// next_line_value is set.
struct Item_Value {
    std::string text;
    int line = 0;  // line of the item used, 0 when none was found
    bool next_line = false;  // the text is the following line's (the item's own line has none)
};

Item_Value text_item(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name,
                     bool next_line_value) {
    Item_Value item;
    int position = first_line;
    LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last_line, name, item.text, Comment_Mark);
    if (!item_line_holds(lines, position, last_line, name)) return item;
    first_line = position;
    item.line = position;
    if (item.text.empty() && next_line_value && position < static_cast<int>(lines.size())) {
        item.text = std::string(Trim_Blanks(lines[static_cast<std::size_t>(position)]));
        item.next_line = true;
    }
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

// The Hall or Hermann-Mauguin symbol: the quoted text, or a value written without quotes, which
// is the rest of the line up to a comment ("Pnma", "P21/c", and "P 21/c" or "-P 2ybc" as
// hand-made files write them: the first word alone would name another group); "?", "." and a
// comment give a blank symbol, and so does an item name, loop or text field on the next line
// (no value).
std::string symbol_value(std::span<const std::string> lines, int& first_line, int last_line,
                         std::string_view first_name, std::string_view second_name) {
    const Item_Value item = text_item(lines, first_line, last_line, first_name, second_name, true);
    if (item.text == "?" || item.text == "#") return {};
    bool quoted = false;
    std::string symbol = remove_quotes(item.text, quoted);
    if (quoted) return std::string(Trim_Blanks(symbol));
    const std::vector<Row_Word> words = split_row_words(item.text, 1, item.text.size());
    if (words.empty() || words.front().text.empty()) return {};
    const std::string& word = words.front().text;
    if (word == "?" || word == "." || std::string_view("#_;").find(word.front()) != std::string_view::npos ||
        starts_with_word(word, "loop_") || starts_with_word(word, "data_"))
        return {};
    std::string_view rest = Trim_Blanks(item.text);
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '#' && (rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
            rest = rest.substr(0, i);
            break;
        }
    }
    return std::string(Trim_Blanks(rest));
}

// The elements of one formula word. A word that runs several elements together ("C6H12O6",
// "SiO2", "NaCl": a capital letter after a digit or a small letter) is split before each of its
// capitals, so that no symbol holds a count or a second element. Other words are one element
// each ("Cl2", "Cu0.5", and words in capitals only such as "CL2", whose letters cannot be told
// apart).
std::vector<std::string_view> formula_elements(std::string_view word) {
    auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    bool runs_together = false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const unsigned char before = static_cast<unsigned char>(word[i - 1]);
        if (upper(word[i]) && (std::isdigit(before) || std::islower(before) || before == '.')) runs_together = true;
    }
    if (!runs_together) return {word};
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (!upper(word[i])) continue;
        parts.push_back(word.substr(start, i - start));
        start = i;
    }
    parts.push_back(word.substr(start));
    return parts;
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

// The value of the item whose whole name is `name` (in any case), searched from first_line as CIF
// writes it: in single or double quotes, a bare word, or a text field between lines that begin
// with ';' (its lines joined by blanks); on the item's line, else on the next one. first_line
// moves to the item's line when it is found. Empty when the item is missing or its value cannot
// be read: an unclosed quote or text field, a bare word with more words after it, "?" or ".".
std::string cif_item_value(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name) {
    const auto separates = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&separates](std::string_view t) {
        while (!t.empty() && separates(t.front())) t.remove_prefix(1);
        while (!t.empty() && (separates(t.back()) || t.back() == '\r')) t.remove_suffix(1);
        return t;
    };
    const auto nothing_after = [&trim](std::string_view t) {
        t = trim(t);
        return t.empty() || t.front() == Comment_Mark;
    };
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    for (int i = std::max(first_line, 1); i <= last; ++i) {
        const std::string_view line = trim(lines[static_cast<std::size_t>(i - 1)]);
        if (line.empty() || line.front() == '!' || line.front() == Comment_Mark) continue;
        const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
        if (LTMD_Text_Utilities::Lower_Case_Copy(line.substr(0, end)) != LTMD_Text_Utilities::Lower_Case_Copy(name))
            continue;
        first_line = i;
        std::string_view rest = trim(line.substr(end));
        if (rest.empty() || rest.front() == Comment_Mark) {
            if (i >= static_cast<int>(lines.size())) return {};
            const std::string_view next = lines[static_cast<std::size_t>(i)];
            if (!next.empty() && next.front() == ';') {
                std::string text(next.substr(1));
                for (std::size_t j = static_cast<std::size_t>(i) + 1; j < lines.size(); ++j) {
                    if (!lines[j].empty() && lines[j].front() == ';') return std::string(trim(text));
                    text += ' ';
                    text += lines[j];
                }
                return {};
            }
            rest = trim(next);
        }
        if (rest.empty()) return {};
        if (rest.front() == '\'' || rest.front() == '"') {
            for (std::size_t k = 1; k < rest.size(); ++k)
                if (rest[k] == rest.front() && (k + 1 == rest.size() || separates(rest[k + 1])))
                    return nothing_after(rest.substr(k + 1)) ? std::string(rest.substr(1, k - 1)) : std::string{};
            return {};
        }
        const std::size_t word_end = std::min(rest.find_first_of(" \t"), rest.size());
        const std::string_view word = rest.substr(0, word_end);
        if (word == "?" || word == "." || !nothing_after(rest.substr(word_end))) return {};
        return std::string(word);
    }
    return {};
}

// The layout of the table that holds an item at item_line: inside a loop, the number of its
// columns and the item's column (0-based), with the rows from the line after the names;
// outside one, a single column whose rows follow the item's line.
struct Loop_Table {
    bool in_loop = false;
    int columns = 1;
    int column = 0;
    int first_row_line = 0;
};

bool is_name_line(std::string_view line) { return !line.empty() && line.front() == '_'; }

Loop_Table loop_table(std::span<const std::string> lines, int item_line, int last) {
    Loop_Table table;
    table.first_row_line = item_line + 1;
    int loop_line = 0;
    for (int i = item_line - 1; i >= 1; --i) {
        const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(i - 1)]);
        if (!line.empty() && line.front() == '#') continue;
        if (starts_with_word(line, "loop_")) loop_line = i;
        if (!is_name_line(line)) break;
    }
    if (loop_line == 0) return table;
    table.in_loop = true;
    table.columns = 0;
    int i = loop_line + 1;
    for (; i <= last; ++i) {
        const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(i - 1)]);
        if (!line.empty() && line.front() == '#') continue;
        if (!is_name_line(line)) break;
        if (i == item_line) table.column = table.columns;
        ++table.columns;
    }
    table.first_row_line = i;
    return table;
}

// Operator texts written without quotes around their blanks ("x, y, z") split into words at
// the blanks: a word that ends with a comma, or one followed by a word that begins with one,
// is joined to the next with a blank between.
std::vector<std::string> joined_operator_words(const std::vector<Row_Word>& words) {
    std::vector<std::string> out;
    bool join_next = false;
    for (const Row_Word& word : words) {
        const bool continues = !word.quoted && !word.text.empty() && word.text.front() == ',';
        if (!out.empty() && (join_next || continues)) {
            out.back() += " " + word.text;
        } else {
            out.push_back(word.text);
        }
        join_next = !word.quoted && !word.text.empty() && word.text.back() == ',';
    }
    return out;
}

// Three components separated by commas, made of the coordinate letters (one at least), digits,
// signs, fraction bars, decimal points and blanks: "x, y, z", "-x+1/2,y,-z"; "?", "." and row
// identifiers are not.
bool is_operator_text(std::string_view text) {
    if (std::count(text.begin(), text.end(), ',') != 2) return false;
    bool letter = false;
    for (const char c : text) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == 'x' || lower == 'y' || lower == 'z') {
            letter = true;
        } else if (std::string_view("0123456789+-*/., \t").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return letter;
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

    std::string text = cif_item_value(lines, first_line, last_line, "_chemical_formula_sum");
    std::replace(text.begin(), text.end(), '\t', ' ');
    if (text.empty()) return;

    // Every element of the value, also beyond the caller's room, so that none is lost unseen.
    std::vector<std::string> elements;
    for (const Row_Word& word : split_row_words(std::string_view(text), std::string::npos, Gathered_Length))
        for (const std::string_view part : formula_elements(word.text)) elements.emplace_back(part);
    std::size_t room = symbols.size();
    if (counts) room = std::min(room, counts->size());
    const std::size_t n = std::min(room, elements.size());

    for (std::size_t i = 0; i < n; ++i) {
        const std::string& word = elements[i];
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
        // A count beyond single precision (C1e39) makes no formula.
        if (!std::isfinite(count)) {
            std::fill(symbols.begin(), symbols.end(), std::string{});
            if (counts) std::fill(counts->begin(), counts->end(), 0.0f);
            return;
        }
        symbols[i] = cut_text(symbol, symbol_length);
        if (counts) (*counts)[i] = count;
    }
    n_elements = static_cast<int>(n);
    if (elements.size() > room)
        LTMD_Text_Utilities::Set_Text_Utilities_Error(
            "The formula sum holds " + std::to_string(elements.size()) + " elements: only the first " +
            std::to_string(room) + " are kept");
}

void Extract_Cif_Hall_Symbol(std::span<const std::string> lines, int& first_line, int last_line, std::string& hall,
                             std::size_t symbol_length) {
    hall = cut_text(symbol_value(lines, first_line, last_line, "_symmetry_space_group_name_Hall",
                                 "_space_group_name_Hall"),
                    symbol_length);
}

void Extract_Cif_HM_Symbol(std::span<const std::string> lines, int& first_line, int last_line, std::string& hm,
                           std::size_t symbol_length) {
    hm = cut_text(adjust_setting_end(symbol_value(lines, first_line, last_line, "_symmetry_space_group_name_H-M",
                                                  "_space_group_name_H-M_alt")),
                  symbol_length);
}

void Extract_Cif_Wavelength(std::span<const std::string> lines, int& first_line, int last_line, float& wavelength) {
    wavelength = 0.71073f;
    // The item whose whole name is _diffrn_radiation_wavelength: the value of
    // _diffrn_radiation_wavelength_id (a line number, often 1) is no wavelength.
    constexpr std::string_view item = "_diffrn_radiation_wavelength";
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    for (int i = std::max(first_line, 1); i <= last; ++i) {
        std::string word;
        std::string line(Trim_Left(lines[static_cast<std::size_t>(i - 1)]));
        LTMD_Text_Utilities::Cut_First_Word(line, nullptr, &word);
        if (LTMD_Text_Utilities::Lower_Case_Copy(word) != item) continue;
        std::array<float, Number_Room> values{};
        std::array<int, Number_Room> integers{};
        int n = 0, position = 1;
        LTMD_Text_Utilities::Find_Keyword_Numbers(lines.subspan(static_cast<std::size_t>(i - 1), 1), position, 1, item,
                                                  values, integers, n);
        if (n == 1) {
            wavelength = values[0];
            first_line = i;
            return;
        }
        // A name alone on its line inside a loop ("_diffrn_radiation_wavelength_id",
        // "_diffrn_radiation_wavelength", "_diffrn_radiation_wavelength_wt", then rows): the
        // item's column of the first row, the first wavelength listed.
        const Loop_Table table = loop_table(lines, i, last);
        if (!table.in_loop || !Trim_Blanks(line).empty()) return;
        std::vector<Row_Word> row;
        for (int r = table.first_row_line; r <= last && static_cast<int>(row.size()) < table.columns; ++r) {
            const std::string_view text = Trim_Blanks(lines[static_cast<std::size_t>(r - 1)]);
            if (text.empty() || text.front() == '#') continue;
            if (text.front() == '_' || text.front() == ';' || starts_with_word(text, "loop_") ||
                starts_with_word(text, "data_"))
                break;
            for (Row_Word& w : split_row_words(text, std::string::npos, Gathered_Length)) row.push_back(std::move(w));
        }
        float value = 0.0f, sigma = 0.0f;
        if (static_cast<int>(row.size()) >= table.columns &&
            read_number_word(row[static_cast<std::size_t>(table.column)].text, value, sigma)) {
            wavelength = value;
            first_line = i;
        }
        return;
    }
}

void Extract_Cif_Symmetry_Operators(std::span<const std::string> lines, int& first_line, int last_line,
                                    int& n_operators, std::span<std::string> operators, std::size_t operator_length) {
    n_operators = 0;
    std::fill(operators.begin(), operators.end(), std::string{});
    const Item_Value item = text_item(lines, first_line, last_line, "_symmetry_equiv_pos_as_xyz",
                                      "_space_group_symop_operation_xyz", false);
    if (item.line == 0) return;
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    const Loop_Table table = loop_table(lines, item.line, last);

    std::vector<std::string> row;
    auto take_words = [&](std::string_view text) {
        for (std::string& word : joined_operator_words(split_row_words(text, std::string::npos, Gathered_Length))) {
            row.push_back(std::move(word));
            if (static_cast<int>(row.size()) < table.columns) continue;
            const std::string& op = row[static_cast<std::size_t>(table.column)];
            if (is_operator_text(op) && static_cast<std::size_t>(n_operators) < operators.size())
                operators[static_cast<std::size_t>(n_operators++)] = cut_text(op, operator_length);
            row.clear();
        }
    };
    // Outside a loop the value may stand on the item's own line.
    if (!table.in_loop) take_words(item.text);
    for (int i = table.first_row_line; i <= last; ++i) {
        const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(i - 1)]);
        if (line.empty()) {
            first_line = i + 1;
            return;
        }
        if (line.front() == '#') continue;
        if (line.front() == '_' || line.front() == ';' || starts_with_word(line, "loop_") ||
            starts_with_word(line, "data_")) {
            first_line = i;
            return;
        }
        take_words(line);
    }
}

void Extract_Cif_Title(std::span<const std::string> lines, int& first_line, int last_line, std::string& title,
                       std::size_t title_length) {
    title.clear();
    const Item_Value item = text_item(lines, first_line, last_line, "_publ_section_title", true);
    std::string text = item.text;
    if (text == "; ?" || text == "#") return;
    // A text field: its opening ";" stands alone on the line after the item (a short value on
    // the item's own line, such as Si, is the title).
    if (item.line > 0 && item.next_line && !text.empty() && text.size() <= 3 && text.front() == ';') {
        const std::size_t second = static_cast<std::size_t>(item.line) + 1;
        text = second < lines.size() ? std::string(Trim_Blanks(lines[second])) : std::string{};
    } else if (item.line > 0 && !text.empty() && text.front() == ';') {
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
                                              n, Comment_Mark);
    if (n == 1) z = integers[0];
}

}  // namespace LTMD_Structure_Files
