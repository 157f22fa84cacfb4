// Small text rules shared by the CIF readers (not part of the module's interface).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Structure_Files::cif_detail {

inline constexpr std::array<std::string_view, 6> Cif_Cell_Items = {
    "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
    "_cell_angle_gamma"};

// A line whose first non-blank character is this is a CIF comment: no item stands on it, and the
// item searches pass it over (the finders' comment character).
inline constexpr char Comment_Mark = '#';

// True when line `position` (1-based, at most last_line) of the array is one the keyword finders
// would take for the name: not blank, not a "!" or "#" comment, holding the name in any case.
bool item_line_holds(std::span<const std::string> lines, int position, int last_line, std::string_view name);

// The text between the first and last single quote, else between the first and last double
// quote (quoted true); the text unchanged when it holds no such pair (quoted false).
std::string remove_quotes(std::string_view text, bool& quoted);

// The text cut to length characters, without trailing blanks.
std::string cut_text(std::string_view text, std::size_t length);

// True when the text begins with the word, compared in lower case.
bool starts_with_word(std::string_view text, std::string_view word);

// Follows the ";" text fields of a CIF file line by line: true when the line is a field's
// opening or closing ";" line or lies inside a field (its text is the field's value, so a
// "data_" or item name on it opens nothing). in_field carries the state to the next line.
bool in_text_field(std::string_view line, bool& in_field);

// One word of a table row: its text without the quotes that delimited it, and whether it had
// them.
struct Row_Word {
    std::string text;
    bool quoted = false;
};

// The words of a row: separated by blanks or tabs; a word that opens with a single or double
// quote runs to the same quote followed by a separator or the end, and is stored without its
// quotes ('fixed site', "C 1", 'O1'' stays O1'); an unclosed quote runs to the end. At most
// max_words words, each cut to word_length characters.
std::vector<Row_Word> split_row_words(std::string_view text, std::size_t max_words, std::size_t word_length);

// One value(su) word read as exactly one finite number: "5.4307(2)", "90", "-1.5E-3". False for
// anything else ("1.2.3", "5(", "NaN", "1E99", "?"); value and sigma are then 0.
bool read_number_word(std::string_view word, float& value, float& sigma);

// One cell item searched from first_line as the cell reader does (value(su)); first_line moves to
// the item's line when it read without error. Read when the first word of its value is one number
// (read_number_word); Unreadable when the item is there but that word is not.
enum class Cell_Value { Absent, Unreadable, Read };
Cell_Value cell_value(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name,
                      float& value, float& sigma);

}  // namespace LTMD_Structure_Files::cif_detail
