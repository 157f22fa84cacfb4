// The keyword state: one flag per keyword read, the option switches, request counts and
// values that the keyword readers store and the executors and reports read. VERNADIN_INIT
// gives every member its start-up value; members added by later keyword readers go into the
// block of their keyword group. The label tables of thousands of slots keep how far they were
// written, so that the reset at every start copies that part only.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/text_row.hpp"

#include "library/maths/arrays.hpp"
#include "library/maths/high_water_array.hpp"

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
    // The wavelength the last WAVE line gave (negative before one): INCIDENT_BEAM locks the
    // wavelength to an anticathode line only while it is that value, never one a structure or
    // cell file gave.
    float WAVE_LINE_WAVELENGTH = -1.0f;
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
    // Z is the 1 a chemical formula took because no Z was known (KEYWORD_ZUNIT is raised with it,
    // so that weights and densities are computed): the Z estimate may still replace it, and a
    // keyword file that gives no ZUNIT for its formula is refused. Any Z typed or read clears it.
    bool Z_ASSUMED = false;
    // A ZUNIT line changed Z after a cell content (CHEM, SFAC, CONT) was given: what depends on Z
    // (content per cell or per formula unit, weight, densities, F000, mu) is computed again by
    // the line's action, which lowers the flag.
    bool Z_CHANGED_AFTER_CONTENT = false;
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
    // Set by a SORT or SHELL keyword run on its own (at the prompt or from a keyword file run
    // keyword by keyword): the position of the request it has just stored, the only one the
    // reflection-file job then serves; 0 serves every pending request.
    int NEW_REQUEST = 0;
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
    // The output files of the WRITE options of HKL_POS, HKL_NEG and ABSENT_HKL, one each
    // (HKL_SEARCH_FILE is that of FIND_HKL_LIST): in a keyword file read whole every selection
    // runs after all the lines are read, each into its own file.
    std::string POS_SEARCH_FILE, NEG_SEARCH_FILE, ABSENT_SEARCH_FILE;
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
    // Options of the scene-file export, chosen afresh by every CREATE_SCN line: coordination
    // polyhedra, the space-group line commented out (asymmetric unit only), no hydrogen atoms,
    // the viewer started on the file.
    bool CREATE_SCN_POLY = false, CREATE_SCN_MOLE = false, CREATE_SCN_NO_H = false, CREATE_SCN_RUN = false;
    bool ATOM_LIST_CART = false;  // the atom list in Cartesian coordinates (CART option)
    std::string SYST_COMMAND;     // 256 characters: the command of SYST or DIR, as typed
    bool SYST_IS_DIR = false;     // the stored command is a DIR listing: "dir" and its argument

    // (keyword group readings: reflection files, extinction and space-group search, reflection
    // search and selection, cell transformations)
    // Reflection file (FILE and its short forms): its kind, at most one true, the reading
    // options, and whether it has been read into the reflection arrays. The twin-law choice of
    // OBV_REV is OBV_REV_LAW above.
    bool HKL_FILE_HKL = false, HKL_FILE_CIF = false, HKL_FILE_FINAL_Y = false, HKL_FILE_RAW = false;
    bool HKL_FILE_M91 = false, HKL_FILE_M95 = false, HKL_FILE_INT = false, HKL_FILE_COL = false;
    bool HKL_DATA_LOADED = false;
    bool HKL_PLOT = false;          // PLOT: a plot file of F2 against sin(theta)/lambda
    bool HKL_KEEP_AS_READ = true;   // lowered by NEG: small intensities and sigmas are raised
    // Extinction search ratio <I_odd>/<I_even>, and whether the space-group search makes its
    // most probable group the current one.
    float SEARCH_EXTI_RATIO = 0.03f;
    bool SEARCH_SPGR_GET = false;
    // Reflection searches (FIND_HKL, EQUIV_HKL): the indices, the first three arguments as typed
    // (4 characters each) for a search with letter places, and the options.
    std::array<std::string, 3> REQUESTED_H_STRING{};
    std::array<int, 3> REQUESTED_H{};
    bool SEARCH_BY_H_STRING = false, SEARCH_EQUIV = false, SEARCH_FRIEDEL = false;
    bool KEYWORD_STRUCT = false;    // STRUCT: accepted, no action
    // Reflection selection: the options of ABSENT_HKL, HKL_NEG, HKL_POS and FIND_HKL_LIST, and
    // the rule of FIND_HKL_LIST (n: rule n, -n: its complement, entry 33 + n; 0: none).
    bool ABSENT_ALL = false, ABSENT_OUT = false, ABSENT_WRITE = false;
    bool NEG_OUT = false, NEG_WRITE = false, POS_OUT = false, POS_WRITE = false;
    int HKL_RULE_NUMOR = 0;
    bool HKL_LIST_OUT = false, HKL_LIST_ALL = false, HKL_LIST_WRITE = false, HKL_LIST_SUPPRESS = false;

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
    LTMD::High_Water_Array<std::string, 100> SHELL_TYPE{}, SORT_TYPE{};  // 6 characters each
    std::array<float, 100> SHELL_MIN{}, SHELL_MAX{};
    // Each SHELL request's own: its line gave its limits (entry i for request i + 1); a request
    // without them asks for its range when it is served.
    std::array<bool, 100> SHELL_LIMITS_GIVEN{};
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
    // Atom pairs of the distance keywords (labels of 8 characters). At the prompt the list holds
    // the last pair; a keyword file collects DIST pairs; DIST_X, DIST_PLUS and DIST_DHA replace the
    // list by their one pair. The mode flags of DIST_X and DIST_PLUS (DIST_DHA's is above).
    static constexpr int Max_Dist_Pairs = 500;
    int NB_DIST = 0;
    LTMD::High_Water_Array<std::string, Max_Dist_Pairs> ATOM1_DIST{}, ATOM2_DIST{};
    bool KEYWORD_DIST_ = false, KEYWORD_DIST_PLUS = false;
    // The connectivity request of CONN: its target (one atom, every atom, every atom of one
    // species), the species left out of the neighbours, and the options (CONN_SHAPE is with the
    // atom lists below). Labels of 8 characters, "?" until given.
    std::string CONN_ATOM = "?", CONN_SPECIES = "?", CONN_EXCLUDED_SPECIES = "?";
    bool CONN_ALL = false, CONN_ALL_SPECIES = false, CONN_EXCLUDE = false;
    bool CONN_SELF = false, CONN_ANG = false, CONN_SHORT = false, CONN_BVS = false, CONN_VOL = false;
    // The angle request of ANG (only entry 1 is used; ATOM4_ANG "ZZZ" marks three atoms).
    int NB_ANG = 0;
    LTMD::High_Water_Array<std::string, Max_Dist_Pairs> ATOM1_ANG{}, ATOM2_ANG{}, ATOM3_ANG{}, ATOM4_ANG{};
    // Vector pairs of DIR_ANG (components along a, b, c) and REC_ANG (along a*, b*, c*).
    static constexpr int Max_Vector_Pairs = 50;
    int NB_DIR_ANG = 0, NB_REC_ANG = 0;
    std::array<std::array<float, 3>, Max_Vector_Pairs> U1_DA{}, U2_DA{}, U1_RA{}, U2_RA{};
    // Centroid lists of BARY: they only grow during a run (labels of 8 characters).
    static constexpr int Max_Bary_Lists = 100;
    static constexpr int Max_Bary_Atoms = 100;
    int NB_BARY = 0;
    std::array<int, Max_Bary_Lists> NB_ATOM_BARY{};
    LTMD::High_Water_Array<Text_Row<Max_Bary_Atoms>, Max_Bary_Lists> ATOM_BARY{};
    // Options of the space-group information keywords (SG_INFO_FULL is with the start-up values).
    bool WRITE_SYM_OP_SHELX = false;
    bool SITE_INFO_ALL = false, SITE_INFO_RCF = false, SITE_INFO_RCF_MAG = false;
    int NB_SITE_INFO_LABEL = 0;
    LTMD::High_Water_Array<std::string, 500> SITE_INFO_LABEL{};  // whole labels as typed

    // (keyword group readings: element data, web and reports, devices, structure files,
    // space-group lists)
    // MENDEL: how many of MENDEL_ATOM_LABEL are elements, and the scattering-factor plots.
    int NB_MENDEL_ATOM_LABEL = 0;
    bool MENDEL_PLOT = false;
    // Plot switches of the element-table keywords.
    bool DATA_NEUTRONS_PLOT = false, DATA_NEUTRONS_PLOT_ALL = false;
    bool DATA_XRAYS_PLOT = false, DATA_DENSITY_PLOT = false, DATA_RADIUS_PLOT = false;
    bool DATA_WEIGHT_PLOT = false;
    // Rare-earth isotopes of DATA_NEUTRONS (in the order of RE_LABEL) and the one whose
    // energy-dependent scattering lengths are listed: its index (1 to 14; 0 before any choice),
    // number of tabulated energies and label.
    std::array<bool, 14> DATA_NEUTRONS_RE{};
    bool DATA_NEUTRONS_RE_ANY = false;
    int RE_SELECTED = 0, RE_SELECTED_N = 0;
    std::string RE_SELECTED_LABEL;  // 12 characters
    static constexpr std::array<std::string_view, 14> RE_LABEL{
        "Sm_nat", "Sm_149", "Eu_nat", "Eu_151", "Gd_nat", "Gd_155", "Gd_157",
        "Dy_164", "Er_nat", "Er_167", "Yb_nat", "Yb_168", "Yb_174", "Lu_176"};
    static constexpr std::array<int, 14> RE_N{50, 50, 60, 60, 66, 90, 100, 11, 60, 60, 40, 40, 11, 50};
    // WRITE_CELL prints the full Cartesian description of the cell (CART option).
    bool WRITE_CELL_CART = false;
    bool KEYWORD_SIR = false, KEYWORD_VER = false;
    // Structure-file readings: the SHELX reader keeps the Q peaks; nreport.html is shown in
    // the browser rather than printed.
    bool READ_Q_PEAKS = false;
    bool NREPORT_BROWSE = false;

    // (executors and input-file step)
    // The counts of hkl triples of the HKL and SF_HKL keywords: stored by the keyword readers
    // (reflection_symmetry_keywords.cpp), read by the executors.
    int NB_HKL = 0, NB_HKL_SF = 0;
    // The reflection file a matrix transformation writes, reloaded by the matrix sequence.
    std::string TRANSFORMED_HKL_FILE;                     // 256 characters: "<name>_trans.HKL"
    // The loaded reflections (HKL_DATA_LOADED): theta computed, sorted by theta; lowered so
    // that the next action reads the file again.
    bool THETA_COMPUTED = false, SORTED_BY_THETA = false;
    // file-mode executor and input-file step
    // The input file of the input-file step as named (kept in its case) and the extension of its
    // file name (after the last point of the name, lower case); the kinds of input file read
    // (the control-file kind is INPUT_FILE_RCF), never cleared once set.
    std::string INPUT_FILE, EXTENSION;            // 256 characters each
    bool INPUT_FILE_INS = false, INPUT_FILE_LMK = false, INPUT_FILE_CIF = false;
    std::string PYMOL_CIF_FILE_NAME;              // 256 characters: the input file with "_pml" before its extension
    // The ten title lines that head the CIF output (filled with the program's title).
    std::array<std::string, 10> CIF_TITLE_LINE{};

    // (geometry: cell, d-spacings and coordination polyhedron)
    // The standard uncertainties of the cell are known (CELL with them, or a reader that found them).
    bool CELL_ESD_KNOWN = false;
    // The reflections listed with HKL, in the order given (NB_HKL of them, at most Max_Hkl_List).
    static constexpr int Max_Hkl_List = 500;
    std::array<std::array<float, 3>, Max_Hkl_List> H{};
    // The marker written before the indices of a satellite row: blank, "-" or "+".
    char IND_H = ' ';
    // (geometry: connectivity and bond valence)
    // What a connectivity run selected: the element of the central atom (9 characters) and, with
    // ALL_X, the atoms of the species (entry i for atom i + 1).
    std::string CONN_CENTRAL_SPECIES = "?";
    std::array<bool, 1000> CONN_OUT{};
    // The central atom's position in the atom list (1 for the first atom; with ALL_X the last atom
    // of the species; 0 when none): the listing writes one block per atom in list order, and its
    // labels are cut (five characters, four in the bond-valence blocks), so the report finds the
    // central atom's blocks by their number, never by a label that another atom may share.
    int CONN_CENTRAL_POSITION = 0;
    // (symmetry: operator texts and lists)
    // The form of the most recent SYMM line (text or twelve numbers); the space-group report
    // sets the text form when it loads the group's operators.
    bool SYMM_TEXT_FORM = false, SYMM_MATRIX_FORM = false;
    // The form of each operator of the list, kept per operator so that a list mixing both
    // forms converts each from the form it was given in (true: given as twelve numbers).
    std::array<bool, 200> SYMM_OP_MATRIX_FORM{};
    // The determinant of the operator last classified by the operator listing.
    float SYMM_OP_DET = 0.0f;
    // (symmetry: transformations)
    // The inverse of the current matrix MAT and its transpose (the matrix that carries
    // fractional coordinates), valid after a non-singular matrix was inverted.
    LTMD::Mat3<float> MAT_INV{}, MAT_INV_T{};
    // The faces file written by the last face transformation (256 characters).
    std::string FACES_NEW_FILE;
    // The SHELX-form copy of the reflection file HKL_FILE, recorded by the reflection-file
    // reader (HKL_FILE itself for a SHELX file); blank until a reflection file was read.
    std::string HKL_FILE_SHELX;  // 256 characters

    // (readers: reflections, modulation vector and symmetry operators)
    // The reflections listed with SF_HKL for a structure factor (NB_HKL_SF of them), kept apart
    // from the HKL list H so that a file holding both kinds keeps both.
    std::array<std::array<float, 3>, Max_Hkl_List> SF_H{};

    // (readers: cell files, SAINT and SADABS)
    // The kind of the file a CELL line names instead of numbers: one flag per kind, and the
    // flag that the cell comes from a file; each kind keeps the name last given for it
    // (256 characters each).
    bool CELL_FILE_P4P = false, CELL_FILE_M50 = false, CELL_FILE_CIF = false, CELL_FILE_INS = false;
    bool CELL_FILE_X = false, CELL_FILE_RMAT = false, CELL_FILE_HKM = false, CELL_FROM_FILE = false;
    std::string CELL_P4P_FILE_NAME, CELL_M50_FILE_NAME, CELL_CIF_FILE_NAME, CELL_INS_FILE_NAME;
    std::string CELL_X_FILE_NAME, CELL_RMAT_FILE_NAME, CELL_HKM_FILE_NAME;
    // The last cell or P4P file reader found what it reads.
    bool FILE_READ_OK = false;

    // (cif: CIF item routines)
    // The atom-site loops of the CIF being read: the number of "_atom_site_" header lines of
    // each and the line number of its "loop_" line, and the positions of twelve items in the
    // header (0: not found).
    int CIF_ATOM_SITE_NB = 0, CIF_ATOM_SITE_LOOP_LINE = 0;
    int CIF_ATOM_SITE_ANISO_NB = 0, CIF_ATOM_SITE_ANISO_LOOP_LINE = 0;
    int CIF_NUMOR_TYPE_SYMBOL = 0, CIF_NUMOR_FRACT_X = 0, CIF_NUMOR_FRACT_Y = 0, CIF_NUMOR_FRACT_Z = 0;
    int CIF_NUMOR_U_ISO_OR_EQUIV = 0, CIF_NUMOR_ADP_TYPE = 0, CIF_NUMOR_CALC_FLAG = 0;
    int CIF_NUMOR_REFINEMENT_FLAG = 0, CIF_NUMOR_OCCUPANCY = 0, CIF_NUMOR_SYMMETRY_MULTIPLICITY = 0;
    int CIF_NUMOR_DISORDER_ASSEMBLY = 0, CIF_NUMOR_DISORDER_GROUP = 0;

    // (cif: block writers)
    bool HKL_FROM_SAINT = false;  // the reflection file read comes from SAINT, not from SADABS
    std::string READ_LINE;        // 256 characters: the last line GET_SAMPLE_ID read

    // (cif: SHELXL archive completion)
    // The SHELXL archive that the ARCHIVE.CIF job completes, named as typed on the command line
    // (256 characters; found in any case).
    std::string ARCHIVE_CIF = "ARCHIVE.CIF";

    // (reflections: reflection-file job, checks and readers)
    // The counters of the loaded reflections besides HKL_ARRAYS.hkl_count: F2 at least 2 and 3
    // sigma (after the NEG treatment), and F2 as read below 0.00001.
    int n_ref_2sig = 0, n_ref_3sig = 0, n_ref_neg = 0;
    // Success of the last reflection-file read (false while nothing usable was read).
    bool data_ok = false;
    // The loaded data carry direction cosines, and the cosines of the reflection being read.
    bool with_dir_cos = false;
    std::array<float, 6> cos_dir_read{};
    // Header lines kept from the last .M95 file read (9 with its header, else 0).
    int M95_comment_count = 0;
    // The output files of the SORT and SHELL requests, one per quantity: d, stl, theta, i, isig.
    std::array<std::string, 5> HKL_OUTPUT_FILE{};  // 256 characters each
    // The SORT and SHELL files the job has written: a later request of the same kind writes a
    // file of its own (_2, _3 ...) instead of replacing an earlier result.
    std::vector<std::string> SORTED_FILES_WRITTEN;

    // (reflections: summary, sorts, shell outputs, SHELX copies)
    // Divisions by ten of the .RAW intensities on reading (reported after the load).
    int DIV_10 = 0;
    // Divisions by ten that the SHELX-format copy of the last load holds beyond the reflection
    // list, so that its largest and smallest values fit the F8.2 columns (reported after the load).
    int COPY_DIV_10 = 0;
    // The reflections written by the last sort or shell request of a geometric key, and the
    // last plot file written by the sort and shell requests.
    int n_selected = 0;
    std::string plot_file_name;  // 256 characters

    // (elements: i1)
    // The MAG and SHANNON reports fill their tables on first use after start-up or a reset.
    bool MAG_DATA_DEFINED = false;      // MAG_3D and MAG_4F
    bool SHANNON_DATA_DEFINED = false;  // SHANNON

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

// A cell content was given (CHEM, CONT, or SFAC with UNIT, typed or from a file).
inline bool Content_Given(const Keyword_Flags& K) { return K.KEYWORD_SFAC || K.KEYWORD_CONT || K.KEYWORD_CHEM; }

// The matrix in force keeps the cell volume: its determinant is +1 or -1 within 0.001 (false for
// a NaN determinant).
inline bool Matrix_Keeps_Volume(const Keyword_Flags& K) {
    return std::abs(std::abs(K.MATRIX_DETERMINANT) - 1.0f) < 0.001f;
}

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
    // How the job went: a job file that could not be opened, and the keyword lines of a job
    // file that could not be read (unknown, without their arguments, or with arguments that
    // do not read), and the input files a job named that could not be read (missing; a
    // structure file without a readable cell or atom), and the calculations of a job file that
    // were refused (a reflection list asked without its cell, or of too many reflections). Any
    // of them makes the program end with status 1.
    bool JOB_FILE_FAILED = false;
    int FAILED_JOB_LINES = 0;
    int FAILED_INPUT_FILES = 0;
    int REFUSED_CALCULATIONS = 0;
    // The session's CIF output (vernadin.cif) could not be opened the last time it was asked
    // for: the end of the job does not name it as the file of its results.
    bool CIF_OUTPUT_FAILED = false;
    // Keyword loops running now (a keyword may start the loop on another file): while one runs,
    // each line runs as soon as it is read.
    int RUNNING_KEYWORD_LOOPS = 0;
};

}  // namespace Calculator
