/*
 * Turns the text of keyword arguments into shared symmetry and matrix state. The crystal-system
 * routine looks a word up in a fixed table and always sets a group, while the matrix routine can
 * fail and stores its result only after the ninth element has been read.
 */
#include "calculator/keywords/matrix_arguments.hpp"

#include <cmath>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace Calculator {

namespace {

// The crystal systems in the order of the word table; each row's words and the symbol of
// each centring letter the system accepts.
struct Crystal_System_Row {
    // Compared whole with a lower-cased word, so entries must be lower case; null fills the spare
    // places.
    const char* words[4];
    const char* default_symbol;
    // Spare rows hold null letters, which the lookup skips.
    const char* centred[5][2];  // letter, symbol
};

// The triclinic row must stay first, because the lookup starts from it and keeps it when no word
// matches.
const Crystal_System_Row Crystal_Systems[] = {
    {{"tricl", "triclinic", nullptr, nullptr}, "P 1", {}},
    {{"mono", "monocl", "monoclinic", "monoclinique"}, "P 2", {{"C", "C 2"}}},
    {{"trig", "trigonal", nullptr, nullptr}, "P 3", {{"R", "R 3"}}},
    {{"hexa", "hexagonal", nullptr, nullptr}, "P 6", {}},
    {{"ortho", "orthorhombic", "orthorhombique", nullptr},
     "P 2 2 2",
     {{"F", "F 2 2 2"}, {"I", "I 2 2 2"}, {"C", "C 2 2 2"}, {"B", "B 2 2 2"}, {"A", "A 2 2 2"}}},
    {{"tetra", "tetrag", "tetragonal", nullptr}, "P 4", {{"I", "I 4"}}},
    {{"cub", "cubic", "cubique", nullptr}, "P 2 3", {{"I", "I 2 3"}, {"F", "F 2 3"}}},
};

}  // namespace

void GET_SPG(std::string_view text) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_SPG");
    // Only trailing blanks are cut. An all-blank text gives npos + 1, which wraps to 0, hence an
    // empty word that matches no row.
    const std::string word = L_CASE(text.substr(0, text.find_last_not_of(' ') + 1));
    const Crystal_System_Row* system = &Crystal_Systems[0];
    for (const Crystal_System_Row& row : Crystal_Systems) {
        bool equal = false;
        for (const char* w : row.words)
            if (w && word == w) equal = true;
        if (equal) {
            system = &row;
            break;
        }
    }
    const std::string& spg_text = Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT;
    const std::string letter = spg_text.empty() ? std::string() : spg_text.substr(0, 1);
    std::string symbol = system->default_symbol;
    // The letter is matched in its own case: with "mono", a text starting with "C" turns "P 2"
    // into "C 2", while "hexa" has no centred entries and stays "P 6".
    for (const auto& centred : system->centred)
        if (centred[0] && letter == centred[0]) symbol = centred[1];
    Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
}

bool GET_MATRIX_COORD(std::string& INPUT_LINE, LTMD::Mat3<float>& MATRIX) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_MATRIX_COORD");
    LTMD::Mat3<float> read{};
    std::string_view rest = INPUT_LINE;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const std::size_t begin = rest.find_first_not_of(' ');
            if (begin == std::string_view::npos) return false;
            rest.remove_prefix(begin);
            const std::size_t p = rest.find(' ');
            const std::string_view token = rest.substr(0, p);
            if (token.size() > 32) return false;
            if (!Read_Fraction_Field(token, read[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])) return false;
            // Only blanks separate elements, so "1/2,0" is one token. When the last token ends the
            // line, rest becomes empty and a further element would fail.
            rest = p == std::string_view::npos ? std::string_view{} : rest.substr(p + 1);
        }
    }
    MATRIX = read;
    // The rest is a view into INPUT_LINE itself, so it is copied to a new string before the
    // assignment replaces the text it points to.
    INPUT_LINE = std::string(rest);
    return true;
}

bool GET_MATRIX_COORD(std::string& INPUT_LINE) { return GET_MATRIX_COORD(INPUT_LINE, Shared_State().KEYWORD_FLAGS.MAT); }

}  // namespace Calculator
