// The keyword state: one flag per keyword read, the option switches, request counts and
// values that the keyword readers store and the executors and reports read. VERNADIN_INIT
// gives every member its start-up value; members added by later keyword readers go into the
// block of their keyword group.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "library/maths/arrays.hpp"

namespace Calculator {

inline constexpr int Keyword_Count = 137;

// An array of n copies of one value (start-up values of tables that do not start at zero).
template <typename T, std::size_t n>
std::array<T, n> Filled(const T& value) {
    std::array<T, n> table;
    table.fill(value);
    return table;
}

struct Keyword_Flags {
    bool operator==(const Keyword_Flags&) const = default;
    // Interactive loop
    bool KEYBOARD_MODE = false;  // survives a reset (the caller of the reset restores it)
    // Cell, beam and symmetry
    bool KEYWORD_CELL = false;
    bool KEYWORD_SG = false;
    bool KEYWORD_WAVE = false;
    bool KEYWORD_BEAM = false;
    bool KEYWORD_QVEC = false;
    bool ANTICATHODE_SELECTED = false;  // not reset by VERNADIN_INIT
    bool X_rays = true, neutrons = false, electrons = false;  // beam kind flags
    // Keyword list and help
    std::array<bool, Keyword_Count> WRITE_KEYS = Filled<bool, Keyword_Count>(true);
    int NB_HELP = Keyword_Count;
    std::array<std::string, Keyword_Count> HELP_ARG{};
    bool ON_SCREEN = true;
    // Command line
    int NO_HKL = 0;
    // CIF input
    bool ARCHIVE_CIF_INPUT = false;
    // -- further keyword state, one block per group of routines --
    // (start-up values)
    // One flag per keyword of the keyword table, raised when the keyword was read (KEYWORD_CELL,
    // KEYWORD_SG, KEYWORD_WAVE, KEYWORD_BEAM, KEYWORD_QVEC above; the ACTA flag is
    // KEYWORD_CREATE_CIF). Every member of this group starts at its start-up value, and
    // VERNADIN_INIT gives the whole group its start-up values again, KEYBOARD_MODE and
    // ANTICATHODE_SELECTED apart.
    bool KEYWORD_ABSENT_HKL = false, KEYWORD_ABSORPTION = false, KEYWORD_ANG = false;
    bool KEYWORD_APPLY_OP = false, KEYWORD_ATOM = false, KEYWORD_ATOM_LIST = false;
    bool KEYWORD_BARY = false, KEYWORD_CHEM = false, KEYWORD_CONN = false, KEYWORD_CONT = false;
    bool KEYWORD_CREATE_ACE = false, KEYWORD_CREATE_CEL = false, KEYWORD_CREATE_LMK = false;
    bool KEYWORD_CREATE_SCN = false, KEYWORD_CREATE_INS = false, KEYWORD_CREATE_REPORT = false;
    bool KEYWORD_CREATE_SOLVE = false, KEYWORD_CREATE_TIDY = false, KEYWORD_D_HKL = false;
    bool KEYWORD_D_STAR = false, KEYWORD_DATA_ATOMIC_DENSITY = false;
    bool KEYWORD_DATA_ATOMIC_RADIUS = false, KEYWORD_DATA_ATOMIC_WEIGHT = false;
    bool KEYWORD_DATA_NEUTRONS = false, KEYWORD_DATA_XRAYS = false, KEYWORD_DIAG_MAT = false;
    bool KEYWORD_DIR_ANG = false, KEYWORD_DIST = false, KEYWORD_DIST_DHA = false;
    bool KEYWORD_EDIT = false, KEYWORD_EQUIV_HKL = false, KEYWORD_EXIT = false;
    bool KEYWORD_FILE = false, KEYWORD_FIND_HKL = false, KEYWORD_FIND_HKL_LIST = false;
    bool KEYWORD_FRIEDEL = false, KEYWORD_GEN_HKL = false, KEYWORD_HEADER = false;
    bool KEYWORD_HEX_RHOMB = false, KEYWORD_HKL = false, KEYWORD_HKL_NEG = false;
    bool KEYWORD_HKL_POS = false, KEYWORD_INSIDE = false, KEYWORD_LIST_EXTI = false;
    bool KEYWORD_LIST_KEYS = false, KEYWORD_LIST_LAUE = false, KEYWORD_LIST_MATR = false;
    bool KEYWORD_LIST_SG = false, KEYWORD_MAG = false, KEYWORD_MAN = false;
    bool KEYWORD_MAN_HTML = false, KEYWORD_MATMUL = false, KEYWORD_MATR = false;
    bool KEYWORD_OBV_REV = false, KEYWORD_MENDEL = false, KEYWORD_MERGE = false;
    bool KEYWORD_MONOCLINIC = false, KEYWORD_NEWS = false, KEYWORD_NIGGLI = false;
    bool KEYWORD_P4P = false, KEYWORD_PAUSE = false, KEYWORD_PERMUT = false, KEYWORD_Q_HKL = false;
    bool KEYWORD_READ_CEL = false, KEYWORD_READ_CIF = false, KEYWORD_READ_FACES = false;
    bool KEYWORD_READ_INS = false, KEYWORD_READ_NREPORT = false, KEYWORD_READ_TIDY_OUT = false;
    bool KEYWORD_REC_ANG = false, KEYWORD_REF_ABS_CRYSALIS = false;
    bool KEYWORD_REF_D8_VENTURE_CU = false, KEYWORD_REF_D8_VENTURE_MO = false;
    bool KEYWORD_REF_APEX = false, KEYWORD_REF_DENZO = false, KEYWORD_REF_EVAL = false;
    bool KEYWORD_REF_KCCD = false, KEYWORD_REF_SADABS = false, KEYWORD_REF_SUPERNOVA = false;
    bool KEYWORD_REF_X2S = false, KEYWORD_REF_XCALIBUR = false, KEYWORD_RESET = false;
    bool KEYWORD_RINT = false, KEYWORD_RHOMB_HEX = false, KEYWORD_SEARCH_EXTI = false;
    bool KEYWORD_SEARCH_SPGR = false, KEYWORD_SET = false, KEYWORD_SETTING = false;
    bool KEYWORD_SFAC = false, KEYWORD_SF_HKL = false, KEYWORD_SG_ALL = false;
    bool KEYWORD_SG_EXTI = false, KEYWORD_SG_INFO = false, KEYWORD_SG_SUB = false;
    bool KEYWORD_SHANNON = false, KEYWORD_SHELL = false, KEYWORD_SHIFT_2TH = false;
    bool KEYWORD_SITE_INFO = false, KEYWORD_SIZE = false, KEYWORD_SORT = false;
    bool KEYWORD_STAR_K = false, KEYWORD_STL = false, KEYWORD_SYMM = false, KEYWORD_SYST = false;
    bool KEYWORD_THERM = false, KEYWORD_THERM_SHELX = false, KEYWORD_THETA = false;
    bool KEYWORD_TITL = false, KEYWORD_TRANSLATION = false, KEYWORD_TRANSMISSION = false;
    bool KEYWORD_UB_MATRIX = false, KEYWORD_USER_MAT = false, KEYWORD_TRICLINIC = false;
    bool KEYWORD_TWIN_HEXA = false, KEYWORD_TWIN_PSEUDO_HEXA = false, KEYWORD_TWO_THETA = false;
    bool KEYWORD_UNIT = false, KEYWORD_WEB = false, KEYWORD_WRITE_BEAM = false;
    bool KEYWORD_WRITE_CELL = false, KEYWORD_WRITE_CHEM = false, KEYWORD_WRITE_DEVICE = false;
    bool KEYWORD_WRITE_QVEC = false, KEYWORD_WRITE_SYM_OP = false, KEYWORD_WRITE_WAVE = false;
    bool KEYWORD_WRITE_ZUNIT = false, KEYWORD_X_WAVE = false, KEYWORD_ZUNIT = false;
    bool KEYWORD_WRITE_SG = false;
    // Space-group information output: the full listing (SG_INFO, SG_ALL; cleared by RED and SG_SUB).
    bool SG_INFO_FULL = true;
    // The keyword file was named by its caller rather than asked for at the prompt.
    bool INPUT_FILE_FROM_ARG = true;
    // Values of the distance keywords: the DIST_X factor, the DIST_PLUS increment and the
    // donor-hydrogen distance of DIST_DHA (angstrom).
    float DIST_COEF = 0.0f, DIST_PLUS_VALUE = 0.0f, DHA_DISTANCE = 0.9f;
    int OBV_REV_LAW = 1;                          // twinning law of OBV_REV: 1 or 2
    // Plot and output selectors of SORT and SHELL, with their item counts.
    int NB_SORT = 0, NB_SHELL = 0;
    std::array<int, 100> SORT_PLOT{}, SHELL_PLOT{}, SORT_OUT{};
    std::array<int, 100> SORT_OUT_N = Filled<int, 100>(1);
    bool HKL_OUT = false;                         // list every HKL_OUT_STEP-th reflection read
    int HKL_OUT_STEP = 1;
    std::array<float, 4> TRANSL_VECTOR{};         // t_x, t_y, t_z and the sign of TRANSLATION
    std::string NEWS_YEAR = "all";                // 4 characters
    std::string WEB_PAGE_ADDRESS;                 // 256 characters: the site argument of WEB
    std::array<std::string, 50> MENDEL_ATOM_LABEL{};  // 4 characters each
    std::string SHANNON_ATOM_LABEL, MAG_ATOM_LABEL;   // 4 characters each
    // Names of the current input and output files (256 characters each).
    std::string CIF_FILE_NAME, INS_FILE_NAME, RCF_FILE_NAME, CEL_FILE_NAME, ACE_FILE_NAME;
    std::string P4P_FILE_NAME, RAW_FILE_NAME, SADABS_FILE_NAME, FACES_FILE_NAME, TIDY_OUT_FILE_NAME;
    std::string HKL_FILE, HKL_SEARCH_FILE, HKL_SUPPRESS_FILE;
    // The archive input CIF files and the comment lines of a raw data file.
    int NB_INPUT_CIF_FILES = 0;
    std::array<std::string, 10> INPUT_CIF_FILE{};  // 256 characters each
    std::array<bool, 10> CIF_FILE_EXIST{};
    std::array<std::string, 10> M95_COMMENT_LINE{};  // 256 characters each
    // Crystal faces: Miller indices, distances and the lines as read.
    int NB_FACES = 0;
    std::array<std::array<int, 3>, 100> FACE_INDEX{};
    std::array<float, 100> FACE_DIM{};
    std::array<std::string, 100> FACE_LINE = Filled<std::string, 100>("?");  // 256 characters each

    // (console, text and debug)

    // (file utilities and outside applications)
    std::string EDIT_FILE_NAME;  // 256 characters: the file named by the EDIT keyword

    // (tables and metric utilities)

    // (settings file)

    // (state reports)

    // (keyword group readings: switches, CIF and exports, atom lists, paths, run control, help)

    // (keyword group readings: reflection files, extinction and space-group search, reflection
    // search and selection, cell transformations)

    // (keyword group readings: matrices, sort and shell, generation, reciprocal values,
    // displacement parameters)
    // The current transformation matrix (row i: the new axis i on the old a, b, c), its
    // determinant and whether its nine elements lie within 0.001 of integers, and the text of
    // the user matrix chosen by USER_MAT "$text" ("?" otherwise). The table entry the matrix came
    // from is SYMMETRY_DATA.current_transformation (0 for a typed matrix).
    LTMD::Mat3<float> MAT{};
    float MATRIX_DETERMINANT = 0.0f;
    bool MATRIX_IS_INTEGER = false;
    std::string MATRIX_TEXT = "?";  // 256 characters
    // The space-group text of the unit cell (32 characters, "?" until a file gives a lattice or
    // a group); its first character is the lattice centring letter.
    std::string UNIT_CELL_SPG_TEXT = "?";
    // Shell and sort requests (quantity "d", "stl", "theta", "int" or "isig"); the counts,
    // the plot and OUT switches and the OUT_n counts are above.
    std::array<std::string, 100> SHELL_TYPE{}, SORT_TYPE{};  // 6 characters each
    std::array<float, 100> SHELL_MIN{}, SHELL_MAX{};
    bool SHELL_LIMITS_GIVEN = false;
    // Reflection generation: the range kind, its limits (in the unit of the kind) and options.
    bool GEN_HKL_2THETA = false, GEN_HKL_THETA = false, GEN_HKL_STL = false;
    bool GEN_HKL_D = false, GEN_HKL_Q = false;
    float GEN_HKL_MIN = 0.0f, GEN_HKL_MAX = 0.0f;
    bool GEN_HKL_OUT = false, GEN_HKL_PAT = false, GEN_HKL_PM2K = false;
    float PARTICLE_SIZE = 0.0f;  // angstrom
    bool PARTICLE_SIZE_GIVEN = false;
    // Reciprocal-space values of STL, D_HKL, D_STAR, Q_HKL, THETA and TWO_THETA with their counts.
    std::array<float, 100> STL_VALUE{}, DHKL_VALUE{}, DSTAR_VALUE{}, QHKL_VALUE{};
    std::array<float, 100> THETA_VALUE{}, TWO_THETA_VALUE{};
    int NB_STL_VALUE = 0, NB_DHKL_VALUE = 0, NB_DSTAR_VALUE = 0, NB_QHKL_VALUE = 0;
    int NB_THETA_VALUE = 0, NB_TWO_THETA_VALUE = 0;
    // Displacement parameters of THERM: the kind of the values and the values as given.
    bool THERM_BISO = false, THERM_UISO = false, THERM_UIJ = false, THERM_BIJ = false;
    bool THERM_BETA = false, THERM_ANISO = false;
    int NB_THERM_VALUES = 0;
    std::array<float, 100> THERM_VALUES{};
    // Path lengths (mm) of TRANSMISSION.
    int NB_DIM_TRANSMISSION = 0;
    std::array<float, 100> DIM_TRANSMISSION{};
    // The 2-theta correction: constant (degrees) + SHIFT_2TH_COS cos(2theta) + SHIFT_2TH_SIN sin(2theta).
    float SHIFT_2TH_CONSTANT = 0.0f, SHIFT_2TH_COS = 0.0f, SHIFT_2TH_SIN = 0.0f;

    // (keyword group readings: distances, angles, space-group information)

    // (keyword group readings: element data, web and reports, devices, structure files,
    // space-group lists)

    // (executors and input-file step)

    // (atom-list, space-group and molecular reports)
    // Selection of the space-group listing, set afresh by every LIST_SG line.
    std::array<bool, 7> LIST_SG_SYSTEM{};   // triclinic, monoclinic, ... cubic
    std::array<bool, 7> LIST_SG_BRAVAIS{};  // lattice letters P, A, B, C, I, F, R
    std::array<bool, 2> LIST_SG_CENTRIC{};  // centrosymmetric only, acentric only
    std::array<bool, 14> LIST_SG_LAUE{};    // Laue classes in the order of LAUE_CLASS
    bool LIST_SG_MULTI = false;
    bool LIST_SG_ENANTIO = false;
    bool LIST_SG_CHIRAL = false;
    bool LIST_SG_POLAR = false;
    // Atom lists
    bool KEYWORD_WRITE_ADP = false;   // anisotropic layout (WRITE_ADP)
    bool ATOM_LIST_IN_A = false;      // x(A), y(A), z(A) columns (IN_A)
    bool KEYWORD_READ_RCF = false;    // a refinement control file was read as structure input
    bool INPUT_FILE_RCF = false;      // the job file has the .rcf extension
    bool KEYWORD_CREATE_CIF = false;  // CIF output on (ACTA, CIF, CREATE_CIF)
    bool CONN_SHAPE = false;          // SHAPE option of the connectivity keyword
    std::string MAIN_TITLE;           // 80 characters: the structure title (TITL)

};
inline Keyword_Flags KEYWORD_FLAGS;

// What the command line asked for. Set once at start-up, before the settings file is read, and
// kept for the whole run: a reset of the keyword state does not clear it.
struct Command_Line_Flags {
    bool ARG_CIFDEP = false;          // the archive job adds the depositing author's fields
    bool ARG_ACTA = false;            // ... and the text section
    bool ARG_RAW = false;             // a RAW file is named
    std::string ARG_HKL_FILE_NAME;    // the reflection file of the P4P job
    bool PAT_PRF_EXPORT = false, ARG_CREATE_PAT_PRF = false;  // simulated-pattern export
    bool MAN_HTML_BROWSE = false;     // open the HTML guide in the browser
    bool ARG_NEWS = false, ARG_CLA = false;
    bool REPORT_HTML = false, REPORT_LONG = false, REPORT_TXT = false, REPORT_LATEX = false;
    std::string REPORT_CIF_FILE_NAME = "archive.cif";
    bool ARG_ARCHIVE_CIF = false, ARG_CREATE_ARCHIVE = false, ARG_SOLVE_TO_INS = false, ARG_ANIS = false;
};
inline Command_Line_Flags COMMAND_LINE_FLAGS;

}  // namespace Calculator
