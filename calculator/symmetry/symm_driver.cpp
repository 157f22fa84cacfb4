/*
 * Keeps the text and matrix forms of the operator list in step and passes the list on to the
 * listing, the site report or the atoms. DECODE_SYM_OP chooses the direction for each operator,
 * while GET_OP_MAT and GET_OP_XYZ convert the whole list one way. All of them work in place on the
 * shared symmetry data, up to its operator count.
 */
#include "calculator/symmetry/symm_driver.hpp"

#include <algorithm>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/apply_operators.hpp"
#include "calculator/symmetry/symm_listing.hpp"
#include "calculator/symmetry/symm_parse.hpp"
#include "calculator/symmetry/symm_write.hpp"

namespace Calculator {

namespace {

// Clamping keeps the loops inside the operator arrays; a negative count acts as an empty list.
int Operator_Count() { return std::clamp(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 0, Max_Symm_Op); }

void Matrices_From_Text(std::size_t n) {
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    // The parser works on a copy, so the stored row texts stay as they were given.
    Text_Row<3> copy = s.SYMM_OP_STRING[n];
    GET_OP_ROT_TRANS(copy, s.SYMM_OP_ROT[n], s.SYMM_OP_TRANS[n]);
}

void Text_From_Matrices(std::size_t n) {
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    GET_OP_STRING(s.SYMM_OP_ROT[n], s.SYMM_OP_TRANS[n], s.SYMM_OP_STRING[n]);
}

}  // namespace

void GET_OP_MAT() {
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "get_op_mat");
    for (int n = 0; n < Operator_Count(); ++n) Matrices_From_Text(std::size_t(n));
}

void GET_OP_XYZ() {
    for (int n = 0; n < Operator_Count(); ++n) Text_From_Matrices(std::size_t(n));
}

void DECODE_SYM_OP() {
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "decode_sym_op");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    // Each operator is converted from the form its own line gave it in.
    for (int n = 0; n < Operator_Count(); ++n) {
        if (flags.SYMM_OP_MATRIX_FORM[std::size_t(n)])
            Text_From_Matrices(std::size_t(n));
        else
            Matrices_From_Text(std::size_t(n));
    }
    // The listing prints texts and matrices side by side, so it has to wait until both forms
    // agree.
    if (flags.KEYWORD_WRITE_SYM_OP) WRITE_SYMM_OP_MAT();
    if (Shared_State().ATOM_LIST_DATA.atom_count == 0) return;
    if (flags.KEYWORD_SG) {
        // The first flag set decides, so at most one report is made: rcf goes before rcf_mag, and
        // both before the plain form.
        if (flags.SITE_INFO_RCF)
            Run_Action(Shared_State().ACTIONS.GET_SITE_INFO, "GET_SITE_INFO", "rcf");
        else if (flags.SITE_INFO_RCF_MAG)
            Run_Action(Shared_State().ACTIONS.GET_SITE_INFO, "GET_SITE_INFO", "rcf_mag");
        else if (flags.KEYWORD_SITE_INFO)
            Run_Action(Shared_State().ACTIONS.GET_SITE_INFO, "GET_SITE_INFO", "");
        // With a space group defined, APPLY_OP is not reached, even when no site report was asked
        // for.
        return;
    }
    if (flags.KEYWORD_APPLY_OP) APPLY_SYMM();
}

}  // namespace Calculator
