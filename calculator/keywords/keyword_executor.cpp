/*
 * Hands a prompt keyword to the two halves of the keyword table in turn; the second is asked only
 * when the first has no row for it. The other two routines work on the shared KEYWORD_FLAGS around
 * a cell transformation: one lowers the listing switches, the other reads the matrix flags and may
 * print a warning.
 */
#include "calculator/keywords/keyword_executor.hpp"

#include <string>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

void RUN_KEYWORD_INTERACTIVE(std::string_view CURRENT_KEYWORD) {
    // For a blank keyword find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string.
    std::string keyword(CURRENT_KEYWORD.substr(0, CURRENT_KEYWORD.find_last_not_of(' ') + 1));
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "run_keyword_interactive (" + keyword + ")");
    // Every form belongs to one row of one half; a keyword without a row ends with no output.
    if (Run_Keyword_First_Table(keyword)) return;
    (void)Run_Keyword_Second_Table(keyword);
}

void End_Transformation_Listings() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_TRICLINIC = K.KEYWORD_MONOCLINIC = K.KEYWORD_PERMUT = false;
    K.KEYWORD_TWIN_HEXA = K.KEYWORD_TWIN_PSEUDO_HEXA = false;
}

void WARN_GROUP_KEPT_FOR_NEW_CELL() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // MATRIX_DETERMINANT and its companion flag must already describe the matrix just applied,
    // since the test and the printed value both come from them.
    if (!K.KEYWORD_SG || Matrix_Keeps_Volume(K)) return;
    WRITE_INFO("");
    WRITE_INFO(runtime::Format("(A,F8.3,A)", "  >>> Warning: the matrix determinant is", K.MATRIX_DETERMINANT,
                               ": the cell is a new lattice, but the space group"));
    WRITE_INFO("      " + std::string(LTMD_Text_Utilities::Trim_Blanks(Shared_State().SYMMETRY_DATA.SPG.HM_Symbol)) +
               " has been kept for the new cell: give the group of the new cell with SPGR (or SYMM)");
    WRITE_INFO("      before using its symmetry (atoms, reflections, extinctions).");
    WRITE_INFO("");
}

}  // namespace Calculator
