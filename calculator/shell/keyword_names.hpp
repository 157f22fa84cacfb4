// The keyword name table: the 137 canonical keyword names in the order of the keyword list,
// the working copy the help request fills, and the help index of each keyword (the number under
// which its help lines are stored). Aliases are not part of the table: the keyword readers and
// the help output recognise them by their own comparisons.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

inline constexpr int NB_HELP_MAX = Keyword_Count;
inline constexpr std::size_t Keyword_Name_Length = 19;

// The canonical names (19 characters at most), entry 0 = keyword 1 of the list.
inline std::array<std::string, NB_HELP_MAX> HELP_STRING{};

// The help index (1 to 137) of each keyword, one member per canonical name.
struct Help_Indices {
    bool operator==(const Help_Indices&) const = default;
    int ABSENT_HKL = 0, ABSORPTION = 0, ACTA = 0, ANG = 0, APPLY_OP = 0, ATOM = 0, ATOM_LIST = 0;
    int BARY = 0, BEAM = 0, CELL = 0, CHEM = 0, CONN = 0, CONT = 0, CREATE_ACE = 0, CREATE_CEL = 0;
    int CREATE_LMK = 0, CREATE_SCN = 0, CREATE_INS = 0, CREATE_REPORT = 0, CREATE_SOLVE = 0;
    int CREATE_TIDY = 0, D_HKL = 0, D_STAR = 0, DATA_ATOMIC_DENSITY = 0, DATA_ATOMIC_RADIUS = 0;
    int DATA_ATOMIC_WEIGHT = 0, DATA_NEUTRONS = 0, DATA_XRAYS = 0, DIAG_MAT = 0, DIR_ANG = 0;
    int DIST = 0, DIST_DHA = 0, EDIT = 0, EQUIV_HKL = 0, EXIT = 0, FILE = 0, FIND_HKL = 0;
    int FIND_HKL_LIST = 0, FRIEDEL = 0, GEN_HKL = 0, HEADER = 0, HEX_RHOMB = 0, HKL = 0;
    int HKL_NEG = 0, HKL_POS = 0, INSIDE = 0, LIST_EXTI = 0, LIST_KEYS = 0, LIST_LAUE = 0;
    int LIST_MATR = 0, LIST_SG = 0, MAG = 0, MAN = 0, MAN_HTML = 0, MATMUL = 0, MATR = 0;
    int OBV_REV = 0, MENDEL = 0, MERGE = 0, MONOCLINIC = 0, NEWS = 0, NIGGLI = 0, P4P = 0;
    int PAUSE = 0, PERMUT = 0, Q_HKL = 0, QVEC = 0, READ_CEL = 0, READ_CIF = 0, READ_FACES = 0;
    int READ_INS = 0, READ_NREPORT = 0, READ_RCF = 0, READ_TIDY_OUT = 0, REC_ANG = 0;
    int REF_ABS_CRYSALIS = 0, REF_D8_VENTURE_CU = 0, REF_D8_VENTURE_MO = 0, REF_APEX = 0;
    int REF_DENZO = 0, REF_EVAL = 0, REF_KCCD = 0, REF_SADABS = 0, REF_SUPERNOVA = 0, REF_X2S = 0;
    int REF_XCALIBUR = 0, RESET = 0, RINT = 0, RHOMB_HEX = 0, SEARCH_EXTI = 0, SEARCH_SPGR = 0;
    int SET = 0, SETTING = 0, SFAC = 0, SF_HKL = 0, SG = 0, SG_ALL = 0, SG_EXTI = 0, SG_INFO = 0;
    int SG_SUB = 0, SHANNON = 0, SHELL = 0, SHIFT_2TH = 0, SITE_INFO = 0, SIZE = 0, SORT = 0;
    int STAR_K = 0, STL = 0, SYMM = 0, SYST = 0, THERM = 0, THERM_SHELX = 0, THETA = 0, TITL = 0;
    int TRANSLATION = 0, TRANSMISSION = 0, UB_MATRIX = 0, USER_MAT = 0, TRICLINIC = 0;
    int TWIN_HEXA = 0, TWIN_PSEUDO_HEXA = 0, TWO_THETA = 0, UNIT = 0, WAVE = 0, WEB = 0;
    int WRITE_ADP = 0, WRITE_BEAM = 0, WRITE_CELL = 0, WRITE_CHEM = 0, WRITE_DEVICE = 0;
    int WRITE_QVEC = 0, WRITE_SYM_OP = 0, WRITE_WAVE = 0, WRITE_ZUNIT = 0, X_WAVE = 0, ZUNIT = 0;
    int WRITE_SG = 0;
};
inline Help_Indices HELP_INDEX;

// Fills the table, in this order: NB_HELP = 137, every WRITE_KEYS entry true, HELP_STRING,
// HELP_ARG as a copy of HELP_STRING, then the help indices numbered 1 to 137 in help order.
// The last steps of VERNADIN_INIT.
void DEF_KEYWORD_NAMES();

// The help index of a canonical keyword name (trailing blanks ignored, exact case); 0 for a
// text that is no canonical name.
int Help_Index_Of(std::string_view keyword);

}  // namespace Calculator
