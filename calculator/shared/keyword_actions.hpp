// The actions of the executors that the calculator's higher groups provide (geometry, symmetry,
// readers, CIF, reflections, structure factors, element data, exports, reports, documentation).
// A higher group installs its routines at start-up; an action not installed says that it is not
// available in this build. Members are function pointers named after the routine they stand for.
#pragma once

#include <string>
#include <string_view>

#include "calculator/shared/services.hpp"
#include "library/maths/arrays.hpp"

namespace Calculator {

struct Keyword_Actions {
    // -- one block per executor; keep each action once --
    // (prompt executor, first table)
    // symmetry operators, cell, site, space group (symmetry and geometry groups)
    void (*APPLY_SYMM)() = nullptr;
    void (*STAR_K)() = nullptr;
    void (*VOLUME_CALCULATION)(std::string_view out) = nullptr;  // "out" or "no_out"
    void (*NIGGLI_CELL_LTMD)() = nullptr;
    void (*INSIDE_UNIT_CELL)() = nullptr;
    void (*GET_SITE_INFO)(std::string_view kind) = nullptr;  // "rcf", "rcf_mag" or empty
    void (*SPACE_GROUP_INFO)() = nullptr;
    void (*DECODE_SYM_OP)() = nullptr;
    void (*TRANSL_COORD)() = nullptr;
    void (*LIST_LAUE_CLASS)() = nullptr;
    void (*WRITE_SHELX_SYMM_CARD)() = nullptr;
    void (*WRITE_SYMM_OP_MAT)() = nullptr;
    // export files: structure-file name and its kind ("CIF", "INS", "RCF" or empty)
    void (*CREATE_ACE_FROM_CIF)() = nullptr;
    void (*CREATE_CEL_FROM_CIF)() = nullptr;
    void (*CREATE_LMK_FILE)(std::string_view name, std::string_view kind) = nullptr;
    void (*CREATE_SCN_FILE)(std::string_view name, std::string_view kind) = nullptr;
    void (*CREATE_TIDY_FILE)(std::string_view name, std::string_view kind) = nullptr;
    void (*CREATE_INS_FILE)(std::string_view name, std::string_view kind) = nullptr;
    void (*CREATE_SOLVE_INPUT_FILES)() = nullptr;
    void (*CREATE_STRUCT_CIF)() = nullptr;
    void (*ESTIMATE_ZUNIT)() = nullptr;
    // help, news, report, P4P import (documentation, report, readers, CIF groups)
    void (*EXPERT_HELP)() = nullptr;
    void (*WRITE_VERNADIN_NEWS)(std::string_view output) = nullptr;  // "screen"
    void (*CREATE_STRUCTURAL_REPORT)() = nullptr;
    void (*READ_P4P)(std::string_view name) = nullptr;  // blank name: choose among the folder's files
    void (*CREATE_CIF_P4P_IMPORT)(std::string_view kind) = nullptr;
    // matrices and their application
    void (*MULTI_MATRIX)() = nullptr;
    void (*WRITE_UB_MATRIX)() = nullptr;
    void (*WRITE_LIST_MATRICE)() = nullptr;
    void (*WRITE_MATRICE)() = nullptr;  // leaves the determinant in MATRIX_DETERMINANT
    void (*DIAG_MATRICE)() = nullptr;
    void (*TRANSF_CELL_PARAMETERS)() = nullptr;
    void (*TRANSF_HKL)() = nullptr;
    void (*TRANSF_COORD)() = nullptr;
    void (*TRANSF_HKL_FILE)() = nullptr;  // names the new file in TRANSFORMED_HKL_FILE
    void (*READ_AND_SORT_HKL)(std::string_view mode) = nullptr;  // "shell" or "sort"
    void (*FIND_NEW_GROUP)() = nullptr;
    void (*CREATE_TRANSF_INS)() = nullptr;
    void (*TRANSF_FACES)() = nullptr;
    // content, absorption, crystal size, displacement parameters
    void (*ATOMIC_IDENTIFICATION)() = nullptr;
    void (*ATOMIC_DENSITY_CALCULATION)() = nullptr;
    void (*MOLECULAR_WEIGHT)() = nullptr;
    void (*DENSITY_CALCULATION)() = nullptr;
    void (*ABSORPTION_CALCULATION)() = nullptr;
    void (*ABSORPTION_ROUTINE)() = nullptr;
    void (*GET_CRYSTAL_SIZE_MIN_MAX)() = nullptr;
    void (*CRYSTAL_VOLUME_CALCULATION)(std::string_view out) = nullptr;
    void (*GET_NUMREF_SPG)() = nullptr;
    void (*CALC_THERM_ANISO)() = nullptr;
    void (*CALC_THERM_ISO)() = nullptr;
    // reflection generation, distances and angles
    void (*GENERATE_HKL)() = nullptr;
    void (*CALCUL_ANGLES)() = nullptr;
    void (*CALCUL_DISTANCES)() = nullptr;
    void (*CALCUL_CONNECTIVITY_ATOM)() = nullptr;
    void (*CALCUL_BARYCENTRE)() = nullptr;
    void (*CALCUL_VECTOR_ANGLE)(std::string_view space) = nullptr;  // "direct" or "reciprocal"

    // (prompt executor, second table)
    // reciprocal-space values and hkl lists
    void (*X_SPACE_CALCULATION)(std::string_view kind) = nullptr;
    void (*CALCUL_DHKL)() = nullptr;
    void (*CALCUL_SFAC_HKL)() = nullptr;
    // reflection file and its analyses
    void (*SEARCH_EXTI)() = nullptr;
    void (*SEARCH_SPGR)() = nullptr;
    void (*SEARCH_HKL)() = nullptr;
    void (*SEARCH_HKL_EQUIV)() = nullptr;
    void (*SEARCH_HKL_LIST)() = nullptr;
    void (*LIST_EXTI_RULE)() = nullptr;
    void (*SEARCH_HKL_F2)(std::string_view mode) = nullptr;
    void (*CALCUL_GLOBAL_RINT)(std::string_view mode) = nullptr;
    void (*GET_FRIEDEL_PAIRS_NUMBER)() = nullptr;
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
    void (*GET_CONTENT)() = nullptr;
    // programs
    void (*CREATE_SIR_FILE)() = nullptr;

    // (file-mode executor and input-file step)
    // structure and cell readers
    void (*READ_LMK_INPUT_FILE)(int unit) = nullptr;
    void (*INCIDENT_BEAM)() = nullptr;
    void (*CREATE_NEW_INS)() = nullptr;
    // CIF reading and writing
    void (*VERIF_CIF_CHARACTER)(std::string& text) = nullptr;
    void (*WRITE_CIF)(int unit, std::string_view text) = nullptr;
    void (*WRITE_CIF_AUTHOR)(int unit) = nullptr;
    void (*CREATE_PAT_PRF)() = nullptr;
    void (*READ_SQUEEZE_FILE)(std::string_view file_name) = nullptr;
    // exports
    // geometry
    // symmetry and transformations
    void (*LIST_SPACE_GROUPS)() = nullptr;
    // reflection files, searches and statistics, extinctions
    // structure factors, pattern simulation and absorption
    // The expected transmissions T_MIN and T_MAX from MU and the crystal size (text: "no" in the
    // CREATE_ARCHIVE job).
    void (*WRITE_MU)(std::string_view text) = nullptr;
    // element data

    // (keyword readings)
    // reflection search keywords: RINT and FRIEDEL hand their crystal-system word to the
    // space-group argument routine, which builds the simplest group of that system.
    // Sets KEYWORD_FLAGS.MATRIX_DETERMINANT and MATRIX_IS_INTEGER from a matrix the matrix
    // keywords read; they print the determinant after it.
    void (*CHECK_MATRICE)(const LTMD::Mat3<float>& matrix) = nullptr;

    // (reflection search: the rule pass of the extinction search)
    // One rule over the loaded reflections, with a mark per reflection; the reflection
    // extraction of FIND_HKL_LIST lists the marked ones, taking every reflection the rule's
    // condition covers (whole_zones) rather than the zones of the search table.
    void (*SEARCH_HKL_EXTI)(int rule, bool whole_zones) = nullptr;
};

// Runs an action, or reports that it is not available.
template <class F, class... A>
void Run_Action(F* action, std::string_view name, A&&... arguments) {
    if (action)
        action(std::forward<A>(arguments)...);
    else
        Report_Not_Available(name);
}

}  // namespace Calculator
