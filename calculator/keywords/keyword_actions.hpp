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

    // (file-mode executor and input-file step)
    // structure and cell readers
    void (*READ_INS_INPUT_FILE)(std::string_view file_name, std::string_view mode) = nullptr;
    void (*READ_INS_SHELX_LINES)() = nullptr;
    void (*READ_RCF_INPUT_FILE)() = nullptr;
    void (*READ_LMK_INPUT_FILE)(int unit) = nullptr;
    void (*INCIDENT_BEAM)() = nullptr;
    void (*GET_CONTENT)() = nullptr;
    void (*CREATE_NEW_INS)() = nullptr;
    // CIF reading and writing
    void (*READ_CIF_INPUT_FILE)(std::string_view file_name, std::string_view mode) = nullptr;
    void (*READ_CIF_INPUT_FILE_TR)(int unit, std::string_view file_name) = nullptr;
    void (*VERIF_CIF_CHARACTER)(std::string& text) = nullptr;
    void (*WRITE_CIF)(int unit, std::string_view text) = nullptr;
    void (*WRITE_CIF_AUTHOR)(int unit) = nullptr;
    void (*CREATE_CIF_PYMOL_FILE)(std::string_view file_name, std::string_view kind) = nullptr;
    void (*CREATE_CEL_FROM_CIF)() = nullptr;
    void (*CREATE_ACE_FROM_CIF)() = nullptr;
    void (*CREATE_PAT_PRF)() = nullptr;
    void (*READ_SQUEEZE_FILE)(std::string_view file_name) = nullptr;
    // exports
    void (*CREATE_LMK_FILE)(std::string_view file_name, std::string_view kind) = nullptr;
    void (*CREATE_SCN_FILE)(std::string_view file_name, std::string_view kind) = nullptr;
    void (*CREATE_INS_FILE)(std::string_view file_name, std::string_view kind) = nullptr;
    // geometry
    void (*VOLUME_CALCULATION)(std::string_view mode) = nullptr;
    void (*CRYSTAL_VOLUME_CALCULATION)(std::string_view mode) = nullptr;
    void (*ATOMIC_IDENTIFICATION)() = nullptr;
    void (*ATOMIC_DENSITY_CALCULATION)() = nullptr;
    void (*MOLECULAR_WEIGHT)() = nullptr;
    void (*DENSITY_CALCULATION)() = nullptr;
    void (*CALCUL_DHKL)() = nullptr;
    void (*CALC_THERM_ANISO)() = nullptr;
    void (*CALC_THERM_ISO)() = nullptr;
    void (*CALCUL_DISTANCES)() = nullptr;
    void (*CALCUL_ANGLES)() = nullptr;
    void (*CALCUL_BARYCENTRE)() = nullptr;
    void (*CALCUL_CONNECTIVITY_ATOM)() = nullptr;
    void (*X_SPACE_CALCULATION)(std::string_view kind) = nullptr;
    void (*CALCUL_VECTOR_ANGLE)(std::string_view kind) = nullptr;
    // symmetry and transformations
    void (*SPACE_GROUP_INFO)() = nullptr;
    void (*DECODE_SYM_OP)() = nullptr;
    void (*NIGGLI_CELL_LTMD)() = nullptr;
    void (*LIST_SPACE_GROUPS)() = nullptr;
    void (*WRITE_MATRICE)() = nullptr;
    void (*TRANSF_CELL_PARAMETERS)() = nullptr;
    void (*TRANSF_HKL)() = nullptr;
    void (*TRANSF_HKL_FILE)() = nullptr;
    void (*TRANSF_COORD)() = nullptr;
    void (*WRITE_LIST_MATRICE)() = nullptr;
    void (*TRANSL_COORD)() = nullptr;
    void (*INSIDE_UNIT_CELL)() = nullptr;
    void (*TWIN_OBVERSE_REVERSE)() = nullptr;
    void (*TRANSF_TRICLINIC)() = nullptr;
    void (*TRANSF_MONOCLINIC)() = nullptr;
    void (*TRANSF_RHOMB_TO_HEX)() = nullptr;
    void (*TRANSF_HEX_TO_RHOMB)() = nullptr;
    void (*PERMUTATION_ABC)() = nullptr;
    void (*TWIN_HEXA)() = nullptr;
    void (*TWIN_PSEUDO_HEXA)() = nullptr;
    // reflection files, searches and statistics, extinctions
    void (*READ_AND_SORT_HKL)(std::string_view mode) = nullptr;
    void (*CALCUL_GLOBAL_RINT)(std::string_view mode) = nullptr;
    void (*SEARCH_EXTI)() = nullptr;
    void (*SEARCH_SPGR)() = nullptr;
    void (*SEARCH_HKL)() = nullptr;
    void (*SEARCH_HKL_LIST)() = nullptr;
    void (*SEARCH_HKL_F2)(std::string_view mode) = nullptr;
    void (*GET_NUMREF_SPG)() = nullptr;
    // structure factors, pattern simulation and absorption
    void (*ABSORPTION_CALCULATION)() = nullptr;
    void (*CALCUL_SFAC_HKL)() = nullptr;
    void (*GENERATE_HKL)() = nullptr;
    // element data
    void (*WRITE_ATOMIC_FEATURES)() = nullptr;
    void (*WRITE_DATA)(std::string_view table) = nullptr;

    // (keyword readings)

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
