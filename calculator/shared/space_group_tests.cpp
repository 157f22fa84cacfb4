#include "calculator/shared/space_group_tests.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Number_Range = std::pair<int, int>;

template <std::size_t N>
bool In_Ranges(int number, const std::array<Number_Range, N>& ranges) {
    for (const auto& [first, last] : ranges)
        if (number >= first && number <= last) return true;
    return false;
}

// The eleven pairs P41/P43, P4122/P4322, P41212/P43212, P31/P32, P3112/P3212, P3121/P3221,
// P61/P65, P62/P64, P6122/P6522, P6222/P6422, P4332/P4132.
constexpr auto Enantiomorphic = std::to_array<Number_Range>({{76, 76}, {78, 78}, {91, 92}, {95, 96}, {144, 145},
                                                          {151, 154}, {169, 172}, {178, 181}, {212, 213}});
// Groups without improper operations (Sohncke groups).
constexpr auto Chiral = std::to_array<Number_Range>({{1, 1}, {3, 5}, {16, 24}, {75, 80}, {89, 98}, {143, 146},
                                                  {149, 155}, {168, 173}, {177, 182}, {195, 199}, {207, 214}});
// Point groups 1, 2, m, mm2, 4, 4mm, 3, 3m, 6, 6mm: those that leave a direction fixed.
constexpr auto Polar = std::to_array<Number_Range>({{1, 1}, {3, 5}, {6, 9}, {25, 46}, {75, 80}, {99, 110},
                                                 {143, 146}, {156, 161}, {168, 173}, {183, 186}});

constexpr std::array<char, 7> Lattice_Letters = {'P', 'A', 'B', 'C', 'I', 'F', 'R'};

// The class texts compared for each LIST_SG_LAUE switch, in the row order of LAUE_CLASS (the
// numbers LIST_LAUE prints and the library's Laue-class numbers: 9 is -3m1, 10 is -31m);
// switch 8 has two.
constexpr std::array<std::array<std::string_view, 2>, 14> Laue_Texts = {{{"-1", ""},
                                                                         {"2/m", ""},
                                                                         {"mmm", ""},
                                                                         {"4/m", ""},
                                                                         {"4/mmm", ""},
                                                                         {"-3", ""},
                                                                         {"-3", ""},
                                                                         {"-31m", "-3m1"},
                                                                         {"-3m1", ""},
                                                                         {"-31m", ""},
                                                                         {"6/m", ""},
                                                                         {"6/mmm", ""},
                                                                         {"m-3", ""},
                                                                         {"m-3m", ""}}};

// True when every rotation of the current group keeps the cell's metric (R^T G R = G, to 1 % of
// the lengths): after a change of axes that makes a new lattice (determinant 2, say) the group
// of the old cell is still held, and its operators are no symmetry of the new cell.
bool Group_Fits_Cell() {
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const auto& p = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    constexpr double degree = 3.14159265358979323846 / 180.0;
    const std::array<double, 3> length = {p[0], p[1], p[2]};
    const std::array<double, 3> cosine = {std::cos(p[3] * degree), std::cos(p[4] * degree), std::cos(p[5] * degree)};
    std::array<std::array<double, 3>, 3> g{};
    for (std::size_t i = 0; i < 3; ++i) g[i][i] = length[i] * length[i];
    g[1][2] = g[2][1] = length[1] * length[2] * cosine[0];
    g[0][2] = g[2][0] = length[0] * length[2] * cosine[1];
    g[0][1] = g[1][0] = length[0] * length[1] * cosine[2];
    const int count = std::clamp(group.Multiplicity, 0, static_cast<int>(group.SYMOP.size()));
    for (int n = 0; n < count; ++n) {
        const auto& r = group.SYMOP[static_cast<std::size_t>(n)].Rotation;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                double rgr = 0.0;
                for (std::size_t k = 0; k < 3; ++k)
                    for (std::size_t l = 0; l < 3; ++l) rgr += r[k][i] * g[k][l] * r[l][j];
                if (std::fabs(rgr - g[i][j]) > 0.01 * std::sqrt(g[i][i] * g[j][j])) return false;
            }
    }
    return true;
}

}  // namespace

void TEST_BRAVAIS(std::string_view SPACE_GROUP, bool& OK) {
    OK = false;
    if (SPACE_GROUP.empty()) return;
    for (std::size_t i = 0; i < Lattice_Letters.size(); ++i)
        if (Shared_State().KEYWORD_FLAGS.LIST_SG_BRAVAIS[i] && SPACE_GROUP.front() == Lattice_Letters[i]) OK = true;
}

void TEST_LAUE(std::string_view LAUE, bool& OK) {
    OK = false;
    const std::string_view laue = LTMD_Text_Utilities::Trim_Right(LAUE);
    if (laue.empty()) return;
    for (std::size_t i = 0; i < Laue_Texts.size(); ++i) {
        if (!Shared_State().KEYWORD_FLAGS.LIST_SG_LAUE[i]) continue;
        for (std::string_view text : Laue_Texts[i])
            if (!text.empty() && laue == text) OK = true;
    }
}

void TEST_ENANTIO(int number, bool& OK) { OK = In_Ranges(number, Enantiomorphic); }
void TEST_CHIRAL(int number, bool& OK) { OK = In_Ranges(number, Chiral); }
void TEST_POLAR(int number, bool& OK) { OK = In_Ranges(number, Polar); }

std::string Origin_Choice_Text(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group) {
    const std::string_view choice = LTMD_Text_Utilities::Trim_Blanks(group.Setting_Choice);
    if (choice != "1" && choice != "2") return {};
    const std::string_view hm = LTMD_Text_Utilities::Trim_Blanks(group.HM_Symbol);
    const std::string symbol(LTMD_Text_Utilities::Trim_Right(hm.substr(0, hm.find(':'))));
    const char other = choice == "1" ? '2' : '1';
    return "origin choice " + std::string(choice) + " (SPGR " + symbol + ":" + other + " for origin choice " + other + ")";
}

bool GROUP_OF_ANOTHER_CELL() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const float det = K.MATRIX_DETERMINANT;
    return det != 0.0f && !std::isnan(det) && !Matrix_Keeps_Volume(K) && !Group_Fits_Cell();
}

}  // namespace Calculator
