// Reading of LIST_SG: the option words of the line become the selection of the space-group
// listing (crystal systems, lattice letters, Laue classes, centrosymmetry, the enantiomorphic,
// chiral and polar restrictions and the multiplicity column). Every LIST_SG line starts from
// the same reset, so nothing of an earlier line survives.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

// The accepted spellings of each crystal system, 1 triclinic to 7 cubic: exactly these words,
// no other prefixes.
struct System_Words {
    int system;
    std::array<std::string_view, 12> words;
};
constexpr std::array<System_Words, 7> Crystal_System_Words{{
    {1, {"tri", "tric", "tricl", "tricli", "triclini", "triclinic"}},
    {2, {"mono", "monoc", "monocl", "monocli", "monoclini", "monoclinic"}},
    {3, {"ortho", "orthor", "orthorh", "orthorho", "orthorhom", "orthorhomb", "orthorhombi", "orthorhombic"}},
    {4, {"tetra", "tetrag", "tetrago", "tetragon", "tetragona", "tetragonal", "quadra", "quadrat", "quadrati",
         "quadratiq", "quadratiqu", "quadratique"}},
    {5, {"trig", "trigo", "trigon", "trigona", "trigonal"}},
    {6, {"hex", "hexa", "hexag", "hexago", "hexagon", "hexagona", "hexagonal"}},
    {7, {"cub", "cubi", "cubic"}},
}};

// The lattice letters in the order of LIST_SG_BRAVAIS.
constexpr std::string_view Lattice_Words = "pabcifr";

// The crystal system (1 to 7) of each Laue-class number 1 to 14.
constexpr std::array<int, 14> Laue_Class_System{1, 2, 3, 4, 4, 5, 5, 5, 5, 5, 6, 6, 7, 7};

bool One_Of(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The Laue-class number of a word "laue_1" to "laue_14", 0 for any other word.
int Laue_Number(std::string_view word) {
    for (int n = 1; n <= 14; ++n)
        if (word == "laue_" + std::to_string(n)) return n;
    return 0;
}

void Reset_Selection(Keyword_Flags& F) {
    F.LIST_SG_SYSTEM.fill(false);
    F.LIST_SG_BRAVAIS.fill(true);
    F.LIST_SG_CENTRIC.fill(false);
    F.LIST_SG_LAUE.fill(true);
    F.LIST_SG_MULTI = false;
    F.LIST_SG_ENANTIO = false;
    F.LIST_SG_CHIRAL = false;
    F.LIST_SG_POLAR = false;
}

// Applies one option word (lower case). A restriction word given alone on the line lists all
// crystal systems with it.
void Apply_Option(Keyword_Flags& F, std::string_view word, bool alone) {
    if (word == "all") {
        F.LIST_SG_SYSTEM.fill(true);
        return;
    }
    for (const System_Words& s : Crystal_System_Words) {
        if (word.empty() || std::find(s.words.begin(), s.words.end(), word) == s.words.end()) continue;
        F.LIST_SG_SYSTEM[static_cast<std::size_t>(s.system - 1)] = true;
        return;
    }
    bool restriction = true;
    if (One_Of(word, {"centric", "centro"})) {
        F.LIST_SG_CENTRIC = {true, false};
    } else if (One_Of(word, {"acentric", "non-centro"})) {
        F.LIST_SG_CENTRIC = {false, true};
    } else if (One_Of(word, {"enantio", "enantiomorphic"})) {
        F.LIST_SG_ENANTIO = true;
    } else if (word == "chiral") {
        F.LIST_SG_CHIRAL = true;
    } else if (word == "polar") {
        F.LIST_SG_POLAR = true;
    } else if (One_Of(word, {"mult", "multip", "multipl", "multiplicity"})) {
        F.LIST_SG_MULTI = true;
    } else {
        restriction = false;
    }
    if (restriction) {
        if (alone) F.LIST_SG_SYSTEM.fill(true);
        return;
    }
    if (word.size() == 1 && Lattice_Words.find(word[0]) != std::string_view::npos) {
        F.LIST_SG_BRAVAIS.fill(false);
        F.LIST_SG_BRAVAIS[Lattice_Words.find(word[0])] = true;
        return;
    }
    if (const int n = Laue_Number(word); n != 0) {
        F.LIST_SG_LAUE.fill(false);
        F.LIST_SG_LAUE[static_cast<std::size_t>(n - 1)] = true;
        F.LIST_SG_SYSTEM[static_cast<std::size_t>(Laue_Class_System[static_cast<std::size_t>(n - 1)] - 1)] = true;
    }
    // Any other word is skipped.
}

void Read_List_Sg() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Reset_Selection(F);
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    if (n == 0) F.LIST_SG_SYSTEM.fill(true);
    for (int i = 0; i < n; ++i) {
        const std::string word = L_CASE(Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]);
        Apply_Option(F, LTMD_Text_Utilities::Trim_Right(word), n == 1);
    }
    F.KEYWORD_LIST_SG = true;
}

constexpr Keyword_Form Space_Group_List_Forms[] = {
    {"LIST_SG", Read_List_Sg},
    {"LST_SG", Read_List_Sg},
    {"LIST_SPACE_GROUPS", Read_List_Sg},
};

}  // namespace

void Register_Space_Group_List_Keywords() { Register_Keyword_Forms(Space_Group_List_Forms); }

}  // namespace Calculator
