#include "calculator/readers/chemical_formula.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Symbol_Length = 6;
constexpr std::size_t Word_Length = 64;

void Wrong_Formula() {
    WRITE_INFO("   ... WRONG CHEMICAL FORMULA ...");
    WRITE_INFO("");
}

bool Is_Numeric(char c) {
    bool alpha = false, numeric = false;
    CHECK_CHARACTER(std::string_view(&c, 1), alpha, numeric);
    return numeric;
}

bool Is_Letter(char c) {
    bool alpha = false, numeric = false;
    CHECK_CHARACTER(std::string_view(&c, 1), alpha, numeric);
    return alpha;
}

// The words of the formula as a free-format read takes them: separated by blanks or commas, a
// slash ends the list.
std::vector<std::string> Formula_Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == '/') break;
        if (c == ' ' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    for (std::string& w : words)
        if (w.size() > Word_Length) w.resize(Word_Length);
    return words;
}

// The species of one word of a formula, each a symbol and its count. By case, every symbol is
// a capital and the lower-case letters after it; false when a letter starts no symbol or the
// word holds another character. A CIF word whose letters are all of one case is one species.
bool Symbols_Of_Word(const std::string& word, Formula_Reading reading, std::vector<std::string>& parts) {
    parts.clear();
    bool lower = false, upper = false;
    for (const char c : word) {
        lower = lower || std::islower(static_cast<unsigned char>(c));
        upper = upper || std::isupper(static_cast<unsigned char>(c));
    }
    if (reading == Formula_Reading::Cif_Words && !(lower && upper)) {
        parts.push_back(word);
        return true;
    }
    std::size_t i = 0;
    while (i < word.size()) {
        if (!std::isupper(static_cast<unsigned char>(word[i]))) return false;
        std::size_t j = i + 1;
        while (j < word.size() && std::islower(static_cast<unsigned char>(word[j]))) ++j;
        while (j < word.size() && Is_Numeric(word[j])) ++j;
        parts.push_back(word.substr(i, j - i));
        i = j;
    }
    return !parts.empty();
}

}  // namespace

void INSERT_BLANK(std::string& ARG_LINE, int& count) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "INSERT_BLANK");
    const std::size_t last = ARG_LINE.find_last_not_of(' ');
    if (last == std::string::npos) return;
    std::string NEW_ARG_LINE;
    int N_NUM = 0, N_BLANK = 0;
    for (std::size_t i = 0; i <= last; ++i) {
        const char c = ARG_LINE[i];
        if (Is_Numeric(c)) {
            if (i == 0) {
                Wrong_Formula();
                return;
            }
            ++N_NUM;
        } else if (Is_Letter(c) && N_NUM > 0) {
            NEW_ARG_LINE.push_back(' ');
            N_NUM = 0;
            ++N_BLANK;
        }
        NEW_ARG_LINE.push_back(c);
    }
    ARG_LINE = NEW_ARG_LINE;
    count = N_BLANK + 1;
}

bool DECODE_CHEM_STRING(std::string& formula, int& count, Formula_Reading reading) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "DECODE_CHEM_STRING");
    if (count == 1) INSERT_BLANK(formula, count);
    const std::vector<std::string> words = Formula_Words(formula);
    // Every word is checked before the species list changes, so that a wrong formula leaves the
    // list, its count and the content as they were.
    std::vector<std::string> symbols;
    std::vector<float> counts;
    bool split = false;
    for (const std::string& word : words) {
        if (Is_Numeric(word.front())) {
            Wrong_Formula();
            return false;
        }
        std::vector<std::string> parts;
        if (!Symbols_Of_Word(word, reading, parts)) {
            WRITE_INFO("");
            WRITE_INFO("  ! Element symbols are read by their case (C6H5NO2, Na Cl, No2 for nobelium): " + word +
                       " is not taken !");
            Wrong_Formula();
            return false;
        }
        split = split || parts.size() > 1;
        for (const std::string& part : parts) {
            std::size_t j = 1;
            while (j < part.size() && !Is_Numeric(part[j])) ++j;
            float per_unit = 1.0f;
            if (j < part.size() && !Read_Real_Field(std::string_view(part).substr(j), per_unit)) {
                Wrong_Formula();
                return false;
            }
            // A count is a number of atoms: a negative one would give a negative weight, density,
            // F000 and absorption.
            if (per_unit < 0.0f) {
                WRITE_INFO("");
                WRITE_INFO("  ! The count of " + part.substr(0, j) + " in the formula is negative: " + word +
                           " is not taken !");
                Wrong_Formula();
                return false;
            }
            const std::string symbol = part.substr(0, std::min(j, Symbol_Length));
            const auto same = std::find(symbols.begin(), symbols.end(), symbol);
            if (same != symbols.end() && reading == Formula_Reading::By_Case) {
                counts[std::size_t(same - symbols.begin())] += per_unit;
                continue;
            }
            symbols.push_back(symbol);
            counts.push_back(per_unit);
        }
    }
    if (symbols.size() > static_cast<std::size_t>(Max_Formula_Words)) {
        WRITE_INFO("   ... WRONG CHEMICAL FORMULA: more than 20 species ...");
        WRITE_INFO("");
        return false;
    }
    if (split) {
        std::string read;
        for (std::size_t i = 0; i < symbols.size(); ++i)
            read += " " + symbols[i] + runtime::Format("(F0.2)", counts[i]);
        WRITE_INFO("");
        WRITE_INFO("  > Formula read by the case of its symbols:" + read);
    }

    Shared_State().CONTENT_DATA.nb_types = static_cast<int>(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        Shared_State().CONTENT_DATA.TYPE[i] = symbols[i];
        Shared_State().STO[i] = counts[i];
    }
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // A Z typed (or estimated) before stands; without one the formula counts for one unit, Z is
    // known from then on but marked as assumed, so that it is still estimated from the cell.
    if (!K.KEYWORD_ZUNIT) {
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1.0f;
        K.KEYWORD_ZUNIT = K.Z_ASSUMED = true;
    }
    for (std::size_t i = 0; i < symbols.size(); ++i) Shared_State().CONTENT_DATA.NUMBER[i] = Shared_State().STO[i] * Shared_State().CELL_AND_BEAM_DATA.Z_unit;
    GET_CONTENT();
    K.KEYWORD_CHEM = true;
    K.KEYWORD_CONT = false;
    K.KEYWORD_SFAC = false;
    return true;
}

void GET_CONTENT() {
    std::string text;
    for (int k = 0; k < Shared_State().CONTENT_DATA.nb_types; ++k) {
        const std::size_t s = static_cast<std::size_t>(k);
        const std::string_view symbol = LTMD_Text_Utilities::Trim_Right(Shared_State().CONTENT_DATA.TYPE[s]);
        // Six columns with two decimals as a rule; a count of 1000 or more takes the columns it
        // needs, written whole.
        std::string count = runtime::Format("(F6.2)", Shared_State().CONTENT_DATA.NUMBER[s]);
        if (count.front() == '*') count = runtime::Format("(F0.2)", Shared_State().CONTENT_DATA.NUMBER[s]);
        text += " " + std::string(symbol) + " " + count;
    }
    Shared_State().CONTENT_DATA.MOLECULE.content = text;
}

}  // namespace Calculator
