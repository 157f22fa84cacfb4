// The actions of the executors that the calculator's higher groups provide (geometry, symmetry,
// readers, CIF, reflections, structure factors, element data, exports, reports, documentation).
// A higher group installs its routines at start-up; an action not installed says that it is not
// available in this build. Members are function pointers named after the routine they stand for.
#pragma once

#include <string>
#include <string_view>

#include "calculator/shared/services.hpp"

namespace Calculator {

struct Keyword_Actions {
    // -- one block per executor; keep each action once --
    // (prompt executor, first table)

    // (prompt executor, second table)
    // reciprocal-space values and hkl lists
    void (*X_SPACE_CALCULATION)(std::string_view kind) = nullptr;
    void (*CALCUL_DHKL)() = nullptr;
    void (*CALCUL_SFAC_HKL)() = nullptr;
    // reflection file and its analyses
    void (*READ_AND_SORT_HKL)(std::string_view mode) = nullptr;
    void (*SEARCH_EXTI)() = nullptr;
    void (*SEARCH_SPGR)() = nullptr;
    void (*SEARCH_HKL)() = nullptr;
    void (*SEARCH_HKL_EQUIV)() = nullptr;
    void (*SEARCH_HKL_LIST)() = nullptr;
    void (*LIST_EXTI_RULE)() = nullptr;
    void (*SEARCH_HKL_F2)(std::string_view mode) = nullptr;
    void (*CALCUL_GLOBAL_RINT)(std::string_view mode) = nullptr;
    void (*GET_FRIEDEL_PAIRS_NUMBER)() = nullptr;
    void (*GET_NUMREF_SPG)() = nullptr;
    // cell transformations and twin laws
    void (*TWIN_OBVERSE_REVERSE)() = nullptr;
    void (*TRANSF_TRICLINIC)() = nullptr;
    void (*TRANSF_MONOCLINIC)() = nullptr;
    void (*TWIN_HEXA)() = nullptr;
    void (*TWIN_PSEUDO_HEXA)() = nullptr;
    void (*PERMUTATION_ABC)() = nullptr;
    void (*TRANSF_RHOMB_TO_HEX)() = nullptr;
    void (*TRANSF_HEX_TO_RHOMB)() = nullptr;
    // element data
    void (*WRITE_ATOMIC_FEATURES)() = nullptr;
    void (*WRITE_SHANNON_LINES)() = nullptr;
    void (*WRITE_MAG_LINES)() = nullptr;
    void (*WRITE_DATA)(std::string_view kind) = nullptr;
    // cell report
    void (*VOLUME_CALCULATION)(std::string_view output) = nullptr;
    // structure-file readers and what follows a reading
    void (*READ_NREPORT_HTML)() = nullptr;
    void (*READ_CEL_INPUT_FILE)(std::string_view file_name) = nullptr;
    void (*READ_CIF_INPUT_FILE)(std::string_view file_name, std::string_view mode) = nullptr;
    void (*READ_CIF_INPUT_FILE_TR)(int unit, std::string_view file_name) = nullptr;
    void (*READ_FACES_FILE)(std::string_view file_name) = nullptr;
    void (*READ_INS_INPUT_FILE)(std::string_view file_name, std::string_view mode) = nullptr;
    void (*READ_INS_SHELX_LINES)() = nullptr;
    void (*READ_RCF_INPUT_FILE)() = nullptr;
    void (*READ_TIDY_OUT_INPUT_FILE)(std::string_view file_name) = nullptr;
    void (*CREATE_CIF_PYMOL_FILE)(std::string_view file_name, std::string_view kind) = nullptr;
    void (*ATOMIC_IDENTIFICATION)() = nullptr;
    void (*GET_CONTENT)() = nullptr;
    void (*MOLECULAR_WEIGHT)() = nullptr;
    void (*DENSITY_CALCULATION)() = nullptr;
    void (*SPACE_GROUP_INFO)() = nullptr;
    void (*DECODE_SYM_OP)() = nullptr;
    // programs
    void (*CREATE_SIR_FILE)() = nullptr;

    // (file-mode executor and input-file step)

    // (keyword readings)
    // reflection search keywords: RINT and FRIEDEL hand their crystal-system word to the
    // space-group argument routine, which builds the simplest group of that system.
    void (*GET_SPG)(std::string_view) = nullptr;

};
inline Keyword_Actions ACTIONS;

// Runs an action, or reports that it is not available.
template <class F, class... A>
void Run_Action(F* action, std::string_view name, A&&... arguments) {
    if (action)
        action(std::forward<A>(arguments)...);
    else
        Report_Not_Available(name);
}

}  // namespace Calculator
