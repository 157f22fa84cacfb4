#include "calculator/readers/reflection_symmetry_keywords.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/coordinate_texts.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/space_group_report.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using Triple = std::array<float, 3>;
constexpr int Max_Hkl = Keyword_Flags::Max_Hkl_List;

std::string Three_Values(const Triple& v) { return runtime::Format("(3F6.2)", v[0], v[1], v[2]); }

// The whole triples of the line's arguments; false when one of their numbers cannot be read.
bool Read_Triples(std::vector<Triple>& triples) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    L.VAR.fill(0.0f);
    // A slash ends the argument reading ("1/2" reaches ARG_STRING as 1): with one on the line
    // the indices are read whole from it, fractions included.
    std::vector<std::string> items(L.ARG_STRING.begin(), L.ARG_STRING.end());
    std::size_t available = static_cast<std::size_t>(std::min(L.NB_ARG, Max_Keyword_Arguments));
    if (L.ARG_LINE.find('/') != std::string::npos) {
        items = Split_Fields(L.ARG_LINE, " ,\t");
        available = std::min(items.size(), static_cast<std::size_t>(Max_Keyword_Arguments));
    }
    const std::size_t count = available / 3;
    for (std::size_t t = 0; t < count; ++t) {
        Triple h{};
        for (std::size_t j = 0; j < 3; ++j)
            if (!Read_Coordinate_Component(items[3 * t + j], h[j])) return false;
        triples.push_back(h);
    }
    return true;
}

// The HKL and SF_HKL branches: their list, its count, their texts.
bool Read_Reflection_List(std::array<Triple, Max_Hkl>& list, int& count, std::string_view name, std::string_view echo,
                          std::string_view no_cell) {
    if (Shared_State().KEYWORD_LINE.NB_ARG < 3) {
        CHECK_ARG("3", name);
        return false;
    }
    std::vector<Triple> triples;
    if (!Read_Triples(triples)) {
        ERROR_MESSAGE(name);
        return false;
    }
    // A line that runs at once (typed, or from a keyword file run line by line): its
    // reflections replace the earlier ones, which their own line has listed.
    if (Keyword_Line_Runs_At_Once()) count = 0;
    for (const Triple& h : triples) {
        if (count >= Max_Hkl) {
            WRITE_INFO_FRAMED("  ! 500 reflections at the most: the last ones of the line are not stored !");
            // A job whose reflections are not all kept has not run as written.
            NOTE_FAILED_KEYWORD_LINE();
            break;
        }
        list[static_cast<std::size_t>(count++)] = h;
        WRITE_INFO(std::string(echo) + Three_Values(h));
    }
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) WRITE_INFO_FRAMED(no_cell);
    return true;
}

}  // namespace

void LMK_HKL(std::string_view) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    (void)Read_Reflection_List(K.H, K.NB_HKL, "HKL", "  > HKL: ", "   CELL parameters have to be known for d_hkl calculation ...");
}

void LMK_SF_HKL(std::string_view) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (Read_Reflection_List(K.SF_H, K.NB_HKL_SF, "SFAC_HKL", "  > Structure factor calculation for : ",
                             "   CELL parameters have to be known for structure factor calculation ..."))
        K.KEYWORD_SF_HKL = true;
}

void LMK_QVEC(std::string_view) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    if (L.NB_ARG < 3) {
        CHECK_ARG("3", "QVEC");
        return;
    }
    std::string INPUT_LINE = L.ARG_LINE;
    if (!GET_QVEC_COORD(INPUT_LINE)) {
        ERROR_MESSAGE("QVEC");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_QVEC = true;
    WRITE_INFO("  > QVEC: " + Three_Values(Shared_State().CELL_AND_BEAM_DATA.QVEC));
}

void LMK_SYMM(std::string_view) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    if (L.NB_ARG < 1) {
        CHECK_ARG("0", "SYMM");
        return;
    }
    if (S.SYMM_OP_count >= Max_Symm_Op) {
        WRITE_INFO_FRAMED("  ! 200 symmetry operators at the most: this SYMM line is not stored !");
        NOTE_FAILED_KEYWORD_LINE();
        return;
    }
    const std::size_t n = static_cast<std::size_t>(S.SYMM_OP_count);
    const std::string ARG_LINE = L_CASE(LTMD_Text_Utilities::Trim_Blanks(L.ARG_LINE));
    if (ARG_LINE.find('x') == std::string::npos) {
        // Twelve numbers: each row's three rotation elements and then its translation.
        const std::vector<std::string> fields = Split_Fields(ARG_LINE, " ,\t");
        std::array<float, 12> v{};
        bool read = fields.size() >= 12;
        for (std::size_t i = 0; i < 12 && read; ++i) read = Read_Coordinate_Component(fields[i], v[i]);
        if (!read) {
            ERROR_MESSAGE("SYMM");
            return;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) S.SYMM_OP_ROT[n][i][j] = v[4 * i + j];
            S.SYMM_OP_TRANS[n][i] = v[4 * i + 3];
        }
        K.SYMM_MATRIX_FORM = true;
        K.SYMM_TEXT_FORM = false;
        K.SYMM_OP_MATRIX_FORM[n] = true;
    } else {
        // Text form: the three comma-separated components; they are decoded by the symmetry
        // commands.
        const std::string text = REMOVE_CAR(ARG_LINE, " ");
        if (std::count(text.begin(), text.end(), ',') < 2) {
            ERROR_MESSAGE("SYMM");
            return;
        }
        Split_Operator_Text(text, S.SYMM_OP_STRING[n]);
        K.SYMM_TEXT_FORM = true;
        K.SYMM_MATRIX_FORM = false;
        K.SYMM_OP_MATRIX_FORM[n] = false;
    }
    ++S.SYMM_OP_count;
    K.KEYWORD_SYMM = true;
}

}  // namespace Calculator
