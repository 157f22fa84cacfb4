#include "calculator/symmetry/transf_matrix_list.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

}  // namespace

void WRITE_LIST_MATRICE() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "write_list_matrice");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The listing works through the current-matrix data; the matrix in force (and its inverse
    // and determinant) is put back afterwards, so that a later step of the same job (a reflection
    // file, coordinates, faces) is still transformed with the matrix the user gave.
    const auto saved_mat = K.MAT;
    const auto saved_inv = K.MAT_INV;
    const auto saved_inv_t = K.MAT_INV_T;
    const float saved_det = K.MATRIX_DETERMINANT;
    WRITE_INFO("");
    WRITE_INFO("  > List of transformation matrices implemented in VERNADIN:");
    WRITE_INFO("");
    const int user = std::clamp(Shared_State().SETTINGS_DATA.USER_MAT_count, 0, User_Mat_Max);
    for (int n = 1; n <= Transf_Mat_Builtin + user; ++n) {
        const std::size_t e = std::size_t(n - 1);
        K.MAT = Shared_State().TRANSF_MAT[e];
        const bool inverted = GET_MATRICE_INVERSE_TRANSPOSEE();
        WRITE_INFO("");
        Write_Line("  " + Shared_State().TRANSF_MAT_TEXT[e]);
        WRITE_INFO("");
        WRITE_INFO("        Direct matrix:                       Inverse matrix:");
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& d = K.MAT[i];
            // A singular matrix has no inverse: its inverse columns stay empty.
            if (inverted) {
                const auto& v = K.MAT_INV[i];
                Write_Line(runtime::Format("(2X,3F10.5,5X,3F10.5)", d[0], d[1], d[2], v[0], v[1], v[2]));
            } else {
                Write_Line(runtime::Format("(2X,3F10.5)", d[0], d[1], d[2]));
            }
        }
        K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(K.MAT);
        Write_Line(runtime::Format("(10X,'> det = ',F5.2)", K.MATRIX_DETERMINANT));
    }
    K.MAT = saved_mat;
    K.MAT_INV = saved_inv;
    K.MAT_INV_T = saved_inv_t;
    K.MATRIX_DETERMINANT = saved_det;
}

}  // namespace Calculator
