// Reflection search and statistics keywords: FIND_HKL (look up given indices), EQUIV_HKL (the
// equivalents of given indices), RINT and MERGE (internal agreement, merging), FRIEDEL (the
// Friedel pairs) and STRUCT (accepted, no action). The readings store the indices and
// options; RINT, FRIEDEL and MERGE may also set the current space group from a crystal system.
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace Calculator {

namespace {

// The three indices as whole numbers; false, with nothing stored, when one is not.
bool Read_Indices(std::array<int, 3>& indices) {
    std::array<int, 3> read{};
    for (std::size_t i = 0; i < 3; ++i)
        if (!Read_Integer_Field(Shared_State().KEYWORD_LINE.ARG_STRING[i], read[i])) return false;
    indices = read;
    return true;
}

void Read_Find_Hkl() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (K.NB_ARG < 3) {
        CHECK_ARG("3", "FIND_HKL");
        return;
    }
    std::array<std::string, 3> places;
    for (std::size_t i = 0; i < 3; ++i) places[i] = K.ARG_STRING[i].substr(0, 4);
    // A letter counts only in its own place: H first, K second, L third.
    const bool letters = places[0].starts_with('H') || places[1].starts_with('K') || places[2].starts_with('L');
    // With letters, the other places still hold whole numbers: the search reads them itself.
    bool readable = true;
    if (letters) {
        static constexpr char letter[] = {'H', 'K', 'L'};
        int index = 0;
        for (std::size_t i = 0; i < 3; ++i)
            if (!places[i].starts_with(letter[i]) && !Read_Integer_Field(K.ARG_STRING[i], index)) readable = false;
    } else {
        readable = Read_Indices(F.REQUESTED_H);
    }
    if (!readable) {
        CHECK_ARG("unknown", "FIND_HKL");
        return;
    }
    F.REQUESTED_H_STRING = places;
    F.SEARCH_BY_H_STRING = letters;
    F.SEARCH_EQUIV = false;
    F.SEARCH_FRIEDEL = false;
    F.KEYWORD_FIND_HKL = true;
    for (int i = 3; i < K.NB_ARG; ++i) {
        const std::string& field = K.ARG_STRING[static_cast<std::size_t>(i)];
        if (Is_Option(field, "EQUIV")) F.SEARCH_EQUIV = true;
        if (Is_Option(field, "FRIEDEL")) F.SEARCH_FRIEDEL = true;
    }
}

// Every form warns under the name EQUIV.
void Read_Equiv_Hkl() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (K.NB_ARG < 3) {
        CHECK_ARG("3", "EQUIV");
        return;
    }
    if (!Read_Indices(F.REQUESTED_H)) {
        CHECK_ARG("unknown", "EQUIV");
        return;
    }
    F.SEARCH_FRIEDEL = false;
    F.KEYWORD_EQUIV_HKL = true;
    for (int i = 3; i < K.NB_ARG; ++i)
        if (Is_Option(K.ARG_STRING[static_cast<std::size_t>(i)], "FRIEDEL")) F.SEARCH_FRIEDEL = true;
}

// RINT and FRIEDEL: a crystal-system word makes the simplest group of that system current.
void Crystal_System_Group() {
    if (Shared_State().KEYWORD_LINE.NB_ARG >= 1) GET_SPG(Shared_State().KEYWORD_LINE.ARG_STRING[0]);
}

void Read_Rint() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_RINT = true;
    Crystal_System_Group();
}

void Read_Friedel() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_FRIEDEL = true;
    Crystal_System_Group();
}

// MERGE takes the primitive group of its own list of systems; another word changes nothing.
void Read_Merge() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_MERGE = true;
    if (Shared_State().KEYWORD_LINE.NB_ARG < 1) return;
    struct System_Group {
        std::string_view word, symbol;
    };
    static constexpr System_Group groups[] = {{"TRIC", "P 1"},  {"MONO", "P 2"}, {"ORTHO", "P 2 2 2"},
                                              {"TETRA", "P 4"}, {"TRIG", "P 3"}, {"HEXA", "P 6"},
                                              {"CUB", "P 2 3"}};
    const std::string& field = Shared_State().KEYWORD_LINE.ARG_STRING[0];
    for (const System_Group& g : groups) {
        if (!Is_Option(field, g.word)) continue;
        Shared_State().SYMMETRY_DATA.SPG_symbol = std::string(g.symbol);
        LTMD_Space_Group_Operations::Set_SpaceGroup(g.symbol, Shared_State().SYMMETRY_DATA.SPG);
        return;
    }
}

// STRUCT: the flag is raised even when the argument is missing.
void Read_Struct() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT = true;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) CHECK_ARG("0", "STRUCTURE_FACTOR");
}

}  // namespace

void Register_Reflection_Search_Keywords() {
    static const Keyword_Form forms[] = {
        {"FIND_HKL", Read_Find_Hkl},
        {"SEARCH_HKL", Read_Find_Hkl},
        {"EQUIV", Read_Equiv_Hkl},
        {"EQUIV_HKL", Read_Equiv_Hkl},
        {"SEARCH_EQUIV", Read_Equiv_Hkl},
        {"SEARCH_EQUIV_HKL", Read_Equiv_Hkl},
        {"FIND_EQUIV", Read_Equiv_Hkl},
        {"FIND_EQUIV_HKL", Read_Equiv_Hkl},
        {"RINT", Read_Rint},
        {"R_INT", Read_Rint},
        {"MERGE", Read_Merge},
        {"FRIEDEL", Read_Friedel},
        {"FRIEDEL_PAIRS", Read_Friedel},
        {"STRUCT", Read_Struct},
        {"STRUCTURE_FACTOR", Read_Struct},
        {"FSTR", Read_Struct},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
