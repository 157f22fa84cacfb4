// The prompt executor's first table: modes and debug, symmetry operators, cell, export files,
// help and lists, matrices, content and absorption, space group, displacement parameters,
// pattern simulation, distances and angles. Each row tests what the readings left and runs
// its action; the readings have already stored the arguments.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/atom_list_report.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/molecular_reports.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_listing.hpp"
#include "calculator/shell/anticathodes.hpp"
#include "library/maths/text_trim.hpp"
#if __has_include("calculator/shell/settings_report.hpp")
#include "calculator/shell/settings_report.hpp"
#define CALCULATOR_HAS_SETTINGS_REPORT 1
#endif

namespace Calculator {

namespace {

Keyword_Flags& K() { return Shared_State().KEYWORD_FLAGS; }

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

using LTMD_Text_Utilities::Trim_Right;

// A message line between two empty lines.
bool Atoms() { return Shared_State().ATOM_LIST_DATA.atom_count != 0; }

// ---- modes and debug ----
void Expert_Mode() { WRITE_INFO_FRAMED(" > Expert mode activated."); }
void User_Mode() { WRITE_INFO_FRAMED(" > User mode ON."); }
void Debug_On() {
    WRITE_INFO_FRAMED(" > Debug mode activated.");
    WRITE_DEBUG_LEVEL_1();
}
void Debug_On_Expert() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Debug_On();
}
void Debug_2() { WRITE_INFO_FRAMED(" > Debug mode (level 2) activated."); }
void Debug_2_Expert() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Debug_2();
}
void Debug_3() { WRITE_INFO_FRAMED(" > Debug mode (level 3) activated."); }
void Debug_3_Expert() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Debug_3();
}
void Debug_Off() { WRITE_INFO_FRAMED(" > Debug mode OFF."); }
void Debug_Off_Expert() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Debug_Off();
}

// ---- symmetry operators, cell, Niggli cell, editor, INSIDE ----
void Apply_Op() {
    if (Atoms()) Run_Action(Shared_State().ACTIONS.APPLY_SYMM, "APPLY_SYMM");
}
void Star_K() {
    if (K().KEYWORD_QVEC && K().KEYWORD_SG) Run_Action(Shared_State().ACTIONS.STAR_K, "STAR_K");
}
void Cell() {
    if (K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.VOLUME_CALCULATION, "VOLUME_CALCULATION", "out");
}
void Niggli() {
    if (K().KEYWORD_NIGGLI) Run_Action(Shared_State().ACTIONS.NIGGLI_CELL_LTMD, "NIGGLI_CELL_LTMD");
}
void Edit() {
    if (K().KEYWORD_EDIT) EDIT_A_FILE();
}
void Inside() {
    if (Atoms()) Run_Action(Shared_State().ACTIONS.INSIDE_UNIT_CELL, "INSIDE_UNIT_CELL");
}

// ---- export files ----
// The structure file an export is named after: the first read of CIF, SHELX and control file.
struct Structure_Source {
    std::string name, kind;
};
Structure_Source First_Structure_File() {
    if (!Blank(K().CIF_FILE_NAME)) return {std::string(Trim_Right(K().CIF_FILE_NAME)), "CIF"};
    if (!Blank(K().INS_FILE_NAME)) return {std::string(Trim_Right(K().INS_FILE_NAME)), "INS"};
    if (!Blank(K().RCF_FILE_NAME)) return {std::string(Trim_Right(K().RCF_FILE_NAME)), "RCF"};
    return {};
}
void Create_Ace() { Run_Action(Shared_State().ACTIONS.CREATE_ACE_FROM_CIF, "CREATE_ACE_FROM_CIF"); }
void Create_Cel() { Run_Action(Shared_State().ACTIONS.CREATE_CEL_FROM_CIF, "CREATE_CEL_FROM_CIF"); }
void Create_Lmk() {
    const Structure_Source source = First_Structure_File();
    Run_Action(Shared_State().ACTIONS.CREATE_LMK_FILE, "CREATE_LMK_FILE", source.name, source.kind);
}
void Create_Scn() {
    const Structure_Source source = First_Structure_File();
    Run_Action(Shared_State().ACTIONS.CREATE_SCN_FILE, "CREATE_SCN_FILE", source.name, source.kind);
}
void Create_Tidy() {
    const Structure_Source source = First_Structure_File();
    Run_Action(Shared_State().ACTIONS.CREATE_TIDY_FILE, "CREATE_TIDY_FILE", source.name, source.kind);
}
// One instruction file per CIF and control file read (the SHELX input is not rewritten under
// its own name); vernadin.ins when neither was read.
void Create_Ins() {
    bool created = false;
    if (!Blank(K().CIF_FILE_NAME)) {
        Run_Action(Shared_State().ACTIONS.CREATE_INS_FILE, "CREATE_INS_FILE", std::string(Trim_Right(K().CIF_FILE_NAME)), "CIF");
        created = true;
    }
    if (!Blank(K().RCF_FILE_NAME)) {
        Run_Action(Shared_State().ACTIONS.CREATE_INS_FILE, "CREATE_INS_FILE", std::string(Trim_Right(K().RCF_FILE_NAME)), "RCF");
        created = true;
    }
    if (!created) Run_Action(Shared_State().ACTIONS.CREATE_INS_FILE, "CREATE_INS_FILE", "vernadin.ins", "");
}
void Create_Solve() {
    if (Shared_State().CELL_AND_BEAM_DATA.Z_unit == 1.0f) Run_Action(Shared_State().ACTIONS.ESTIMATE_ZUNIT, "ESTIMATE_ZUNIT");
    Run_Action(Shared_State().ACTIONS.CREATE_SOLVE_INPUT_FILES, "CREATE_SOLVE_INPUT_FILES");
    Run_Action(Shared_State().ACTIONS.CREATE_STRUCT_CIF, "CREATE_STRUCT_CIF");
}

// ---- help and lists ----
void Header() { WRITE_HEADER(); }
void Help() { HELP_ON_LINE(); }
void Help_Expert() { Run_Action(Shared_State().ACTIONS.EXPERT_HELP, "EXPERT_HELP"); }
void Help_Expert_Checked() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) Help_Expert();
}
void Keys() { KEYS_ON_LINE(); }
void Atom_List() {
    if (!Atoms()) {
        WRITE_INFO_FRAMED(" > No input atoms !");
        return;
    }
    if (K().ATOM_LIST_CART)
        WRITE_ATOM_LIST_CART();
    else
        WRITE_ATOM_LIST();
}
void List_Laue() { Run_Action(Shared_State().ACTIONS.LIST_LAUE_CLASS, "LIST_LAUE_CLASS"); }
void List_Matrices() { Run_Action(Shared_State().ACTIONS.WRITE_LIST_MATRICE, "WRITE_LIST_MATRICE"); }
void List_Space_Groups() { LIST_SPACE_GROUPS(); }
void Write_Sym_Op() {
    if (K().WRITE_SYM_OP_SHELX)
        Run_Action(Shared_State().ACTIONS.WRITE_SHELX_SYMM_CARD, "WRITE_SHELX_SYMM_CARD");
    else if (K().KEYWORD_WRITE_SYM_OP)
        Run_Action(Shared_State().ACTIONS.WRITE_SYMM_OP_MAT, "WRITE_SYMM_OP_MAT");
}
void Man_Html() { CREATE_VERNADIN_HTML(); }
void News() { Run_Action(Shared_State().ACTIONS.WRITE_VERNADIN_NEWS, "WRITE_VERNADIN_NEWS", "screen"); }
void Report() {
    if (K().KEYWORD_CREATE_REPORT) Run_Action(Shared_State().ACTIONS.CREATE_STRUCTURAL_REPORT, "CREATE_STRUCTURAL_REPORT");
}
void Setting() {
#ifdef CALCULATOR_HAS_SETTINGS_REPORT
    OUTPUT_SETTING();
#else
    Report_Not_Available("OUTPUT_SETTING");
#endif
}
// The import CIF is written from a .P4P file that was read: a missing or unreadable file (said
// by the reader) writes nothing, and fails a job.
void Content();
void P4p() {
    if (!K().KEYWORD_P4P) return;
    K().FILE_READ_OK = false;
    const std::string formula = Shared_State().CONTENT_DATA.MOLECULE.formula;
    const float z = Shared_State().CELL_AND_BEAM_DATA.Z_unit;
    Run_Action(Shared_State().ACTIONS.READ_P4P, "READ_P4P", std::string(Trim_Right(K().P4P_FILE_NAME)));
    if (!K().FILE_READ_OK) {
        COUNT_FAILED_INPUT_FILE();
        return;
    }
    // The formula of the file's CHEM record is the new content: its weight, density, F000 and mu
    // follow, as after a CHEM line.
    if (Shared_State().CONTENT_DATA.MOLECULE.formula != formula || Shared_State().CELL_AND_BEAM_DATA.Z_unit != z) {
        // The file's cell goes to the CIF output first, so that the content's items join the
        // block of this cell, not that of an earlier structure.
        if (K().KEYWORD_CREATE_CIF) {
            Begin_Cif_Output_Cell(Shared_State().CELL_AND_BEAM_DATA.PARAM);
            WRITE_CIF_FILE("UNIT_CELL_INFO");
            WRITE_CIF_FILE(K().CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
        }
        Content();
    }
    Run_Action(Shared_State().ACTIONS.CREATE_CIF_P4P_IMPORT, "CREATE_CIF_P4P_IMPORT", "P4P");
}

// ---- matrices ----
void Matmul() { Run_Action(Shared_State().ACTIONS.MULTI_MATRIX, "MULTI_MATRIX"); }

// The reflection file written by the transformation becomes the current one and is read again.
// Only a file this transformation has written is taken: when it could not be written, the
// current reflection file stays in force.
void Transform_Reflection_File() {
    K().TRANSFORMED_HKL_FILE.clear();
    Run_Action(Shared_State().ACTIONS.TRANSF_HKL_FILE, "TRANSF_HKL_FILE");
    const std::string transformed = std::string(Trim_Right(K().TRANSFORMED_HKL_FILE));
    std::error_code ignored;
    if (transformed.empty() || !std::filesystem::is_regular_file(transformed, ignored)) return;
    K().THETA_COMPUTED = false;
    K().SORTED_BY_THETA = false;
    K().HKL_DATA_LOADED = false;
    K().HKL_FILE = transformed;
    Shared_State().SETTINGS_DATA.hkl_SHELX_format = true;
    Run_Action(Shared_State().ACTIONS.READ_AND_SORT_HKL, "READ_AND_SORT_HKL", "sort");
}

// The matrix applied to everything known: cell, given reflections, atoms, reflection file,
// then, for a matrix of determinant +1 or -1, the space group and the SHELX file; last the faces.
void Matrix_Sequence() {
    if (!K().KEYWORD_MATR) return;
    Run_Action(Shared_State().ACTIONS.WRITE_MATRICE, "WRITE_MATRICE");
    if (K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.TRANSF_CELL_PARAMETERS, "TRANSF_CELL_PARAMETERS");
    if (K().NB_HKL != 0) Run_Action(Shared_State().ACTIONS.TRANSF_HKL, "TRANSF_HKL");
    Run_Action(Shared_State().ACTIONS.TRANSF_COORD, "TRANSF_COORD");
    if (K().KEYWORD_FILE) Transform_Reflection_File();
    if (Matrix_Keeps_Volume(K())) {
        if (K().KEYWORD_SG) Run_Action(Shared_State().ACTIONS.FIND_NEW_GROUP, "FIND_NEW_GROUP");
        if (K().KEYWORD_READ_INS) Run_Action(Shared_State().ACTIONS.CREATE_TRANSF_INS, "CREATE_TRANSF_INS");
    } else {
        WARN_GROUP_KEPT_FOR_NEW_CELL();
    }
    // Only faces read from a faces file are re-indexed: the FACE records of a .P4P file share the
    // count but hold no indices.
    if (K().KEYWORD_READ_FACES && K().NB_FACES != 0) Run_Action(Shared_State().ACTIONS.TRANSF_FACES, "TRANSF_FACES");
    Write_New_Axes_To_Cif_Output();
}
void Ub_Matrix() {
    if (K().KEYWORD_UB_MATRIX) Run_Action(Shared_State().ACTIONS.WRITE_UB_MATRIX, "WRITE_UB_MATRIX");
}
void Diag_Matrix() {
    if (!K().KEYWORD_DIAG_MAT) return;
    Run_Action(Shared_State().ACTIONS.WRITE_MATRICE, "WRITE_MATRICE");
    Run_Action(Shared_State().ACTIONS.DIAG_MATRICE, "DIAG_MATRICE");
}

// ---- content, absorption, site, size, space group, symmetry, translation, ADP ----
void Content() {
    K().Z_CHANGED_AFTER_CONTENT = false;
    if (!Content_Given(K())) return;
    Run_Action(Shared_State().ACTIONS.ATOMIC_IDENTIFICATION, "ATOMIC_IDENTIFICATION");
    // A species that names no element gives no weight, density, F000 or mu: none is shown.
    if (!Shared_State().CONTENT_DATA.types_identified) return;
    // A formula given before any Z counts one formula unit per cell: say so, since the
    // densities, the weight per cell and the absorption below depend on it.
    if (K().KEYWORD_CHEM && K().Z_ASSUMED && K().KEYWORD_CELL)
        WRITE_INFO_FRAMED("  >> No ZUNIT given before the formula: Z = 1 is assumed below (give ZUNIT first)");
    if (K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.ATOMIC_DENSITY_CALCULATION, "ATOMIC_DENSITY_CALCULATION");
    if (K().KEYWORD_ZUNIT) Run_Action(Shared_State().ACTIONS.MOLECULAR_WEIGHT, "MOLECULAR_WEIGHT");
    if (K().KEYWORD_CELL && K().KEYWORD_ZUNIT) Run_Action(Shared_State().ACTIONS.DENSITY_CALCULATION, "DENSITY_CALCULATION");
    if (K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.ABSORPTION_CALCULATION, "ABSORPTION_CALCULATION");
}
// ZUNIT after a content: the content's weight, densities and absorption are those of the new Z.
void Content_Of_New_Z() {
    if (!K().Z_CHANGED_AFTER_CONTENT) return;
    WRITE_INFO_FRAMED("  > Z has changed: the cell content, weight, densities, F000 and mu are computed again.");
    Content();
}
void Absorption() {
    if (K().KEYWORD_ABSORPTION) Run_Action(Shared_State().ACTIONS.ABSORPTION_ROUTINE, "ABSORPTION_ROUTINE");
}
void Site_Info() {
    if (!K().KEYWORD_SG) {
        WRITE_INFO_FRAMED("  ! No input space group !");
    } else if (!Atoms()) {
        WRITE_INFO_FRAMED("  ! No input atoms !");
    } else {
        const char* kind = K().SITE_INFO_RCF ? "rcf" : K().SITE_INFO_RCF_MAG ? "rcf_mag" : "";
        Run_Action(Shared_State().ACTIONS.GET_SITE_INFO, "GET_SITE_INFO", kind);
    }
}
void Size() {
    if (!K().KEYWORD_SIZE) return;
    Run_Action(Shared_State().ACTIONS.GET_CRYSTAL_SIZE_MIN_MAX, "GET_CRYSTAL_SIZE_MIN_MAX");
    Run_Action(Shared_State().ACTIONS.CRYSTAL_VOLUME_CALCULATION, "CRYSTAL_VOLUME_CALCULATION", "out");
}
void Space_Group() {
    Run_Action(Shared_State().ACTIONS.SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (K().KEYWORD_FILE) Run_Action(Shared_State().ACTIONS.GET_NUMREF_SPG, "GET_NUMREF_SPG");
}
void Symm() { Run_Action(Shared_State().ACTIONS.DECODE_SYM_OP, "DECODE_SYM_OP"); }
// Only a line the reader accepted moves the atoms.
void Translation() {
    if (K().KEYWORD_TRANSLATION && Atoms()) Run_Action(Shared_State().ACTIONS.TRANSL_COORD, "TRANSL_COORD");
}
void Therm() {
    if (!K().KEYWORD_THERM) return;
    if (K().THERM_ANISO)
        Run_Action(Shared_State().ACTIONS.CALC_THERM_ANISO, "CALC_THERM_ANISO");
    else
        Run_Action(Shared_State().ACTIONS.CALC_THERM_ISO, "CALC_THERM_ISO");
}

// ---- reflection generation and powder patterns ----
void Gen_Hkl() {
    if (K().KEYWORD_GEN_HKL) Run_Action(Shared_State().ACTIONS.GENERATE_HKL, "GENERATE_HKL");
}
// With the pdp_cu setting the pattern is simulated with Cu Ka1; the wavelength in use is put
// back afterwards. The _CU forms follow the setting like the plain ones.
void Pattern() {
    if (!K().KEYWORD_GEN_HKL) return;
    const bool copper = Shared_State().SETTINGS_DATA.pdp_cu;
    const float kept = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    if (copper) Shared_State().CELL_AND_BEAM_DATA.wavelength = Shared_State().X_TARGET[2].wave[0];
    Run_Action(Shared_State().ACTIONS.GENERATE_HKL, "GENERATE_HKL");
    if (copper) Shared_State().CELL_AND_BEAM_DATA.wavelength = kept;
}

// ---- distances, angles, centroids, vectors ----
void Angles() {
    if (K().NB_ANG != 0 && K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.CALCUL_ANGLES, "CALCUL_ANGLES");
}
void Distances_If(bool form_flag) {
    if (form_flag && K().NB_DIST != 0 && K().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.CALCUL_DISTANCES, "CALCUL_DISTANCES");
}
void Dist() { Distances_If(true); }
void Dist_X() { Distances_If(K().KEYWORD_DIST_); }
void Dist_Plus() { Distances_If(K().KEYWORD_DIST_PLUS); }
void Dist_Dha() { Distances_If(K().KEYWORD_DIST_DHA); }
void Connectivity() {
    if (K().KEYWORD_CONN && K().KEYWORD_CELL && K().KEYWORD_SG)
        Run_Action(Shared_State().ACTIONS.CALCUL_CONNECTIVITY_ATOM, "CALCUL_CONNECTIVITY_ATOM");
}
void Barycentre() {
    if (K().NB_BARY != 0) Run_Action(Shared_State().ACTIONS.CALCUL_BARYCENTRE, "CALCUL_BARYCENTRE");
}
void Direct_Angle() {
    if (K().NB_DIR_ANG != 0) Run_Action(Shared_State().ACTIONS.CALCUL_VECTOR_ANGLE, "CALCUL_VECTOR_ANGLE", "direct");
}
void Reciprocal_Angle() {
    if (K().NB_REC_ANG != 0) Run_Action(Shared_State().ACTIONS.CALCUL_VECTOR_ANGLE, "CALCUL_VECTOR_ANGLE", "reciprocal");
}

struct Row {
    std::string_view form;
    void (*run)();
};

// Every form of this half, each once; a form holding a blank reaches the executor only when
// the line's first word was typed in quotes.
constexpr Row Rows[] = {
    {"EXPERT_MODE", Expert_Mode}, {"EXPERT", Expert_Mode}, {"USER_MODE", User_Mode}, {"USER", User_Mode},
    {"DEBUG", Debug_On_Expert}, {"DEBUG_ON", Debug_On_Expert}, {"DEBUG ON", Debug_On_Expert},
    {"&DEBUG", Debug_On}, {"&DEBUG_ON", Debug_On}, {"&DEBUG ON", Debug_On},
    {"DEBUG_2", Debug_2_Expert}, {"DEBUG_2_ON", Debug_2_Expert}, {"DEBUG_2 ON", Debug_2_Expert},
    {"DEBUG 2 ON", Debug_2_Expert}, {"&DEBUG_2", Debug_2}, {"&DEBUG_2_ON", Debug_2}, {"&DEBUG_2 ON", Debug_2},
    {"&DEBUG 2 ON", Debug_2}, {"DEBUG_3", Debug_3_Expert}, {"DEBUG_3_ON", Debug_3_Expert},
    {"DEBUG_3 ON", Debug_3_Expert}, {"DEBUG 3 ON", Debug_3_Expert}, {"&DEBUG_3", Debug_3},
    {"&DEBUG_3_ON", Debug_3}, {"&DEBUG_3 ON", Debug_3}, {"&DEBUG 3 ON", Debug_3},
    {"DEBUG_OFF", Debug_Off_Expert}, {"DEBUG OFF", Debug_Off_Expert}, {"&DEBUG_OFF", Debug_Off},
    {"&DEBUG OFF", Debug_Off},

    {"APPLY_OP", Apply_Op}, {"APPLY_SYMMETRY_OPERATOR", Apply_Op}, {"APPLY_SYM_OP", Apply_Op},
    {"APPLY_SYMOP", Apply_Op}, {"STAR_K", Star_K}, {"CELL", Cell}, {"CELL_PARAMETERS", Cell},
    {"NIGGLI", Niggli}, {"NIGGLI_CELL", Niggli}, {"EDIT", Edit}, {"INSIDE", Inside},

    {"CREATE_ACE", Create_Ace}, {"CREATE_CEL", Create_Cel}, {"CREATE_LMK", Create_Lmk},
    {"CREATE_SCN", Create_Scn}, {"CREATE_TIDY", Create_Tidy}, {"CREATE_TIDY_FILE", Create_Tidy},
    {"CREATE_TIDY_INPUT_FILE", Create_Tidy}, {"CREATE_INS", Create_Ins}, {"CREATE_SOLVE", Create_Solve},
    {"CREATE_TO_SOLVE", Create_Solve}, {"CREATE_FILES_TO_SOLVE", Create_Solve}, {"SOLVE", Create_Solve},

    {"HEADER", Header}, {"HEAD", Header}, {"HELP", Help}, {"MAN", Help},
    {"HELP_EXPERT", Help_Expert_Checked}, {"MAN_EXPERT", Help_Expert_Checked}, {"&HELP_EXPERT", Help_Expert},
    {"&MAN_EXPERT", Help_Expert}, {"KEY", Keys}, {"KEYS", Keys}, {"LST_KEYS", Keys}, {"LIST_KEYS", Keys},
    {"LST_KEYWORDS", Keys}, {"LIST_KEYWORDS", Keys}, {"LST_ATOMS", Atom_List}, {"LIST_ATOMS", Atom_List},
    {"ATOM_LST", Atom_List}, {"ATOM_LIST", Atom_List}, {"LIST_ATOM_LIST", Atom_List},
    {"WRITE_ATOMS", Atom_List}, {"WRITE_ATMS", Atom_List}, {"WRITE_ADP", Atom_List},
    {"LST_LAUE", List_Laue}, {"LIST_LAUE", List_Laue}, {"LST_LAUE_CLASS", List_Laue},
    {"LIST_LAUE_CLASS", List_Laue}, {"LST_MAT", List_Matrices}, {"LST_MATR", List_Matrices},
    {"LST_MATRIX", List_Matrices}, {"LIST_MAT", List_Matrices}, {"LIST_MATR", List_Matrices},
    {"LIST_MATRIX", List_Matrices}, {"LIST_TRANSFORMATION_MATRIX", List_Matrices},
    {"LST_SG", List_Space_Groups}, {"LIST_SG", List_Space_Groups}, {"LIST_SPACE_GROUPS", List_Space_Groups},
    {"WRITE_SYM_OP", Write_Sym_Op}, {"WRITE_SYMM_OP", Write_Sym_Op}, {"WRITE_SYM", Write_Sym_Op},
    {"WRITE_SYMM", Write_Sym_Op}, {"WRITE_SYMMETRY_OPERATORS", Write_Sym_Op}, {"WRITE_SYMOP", Write_Sym_Op},
    {"MAN_HTML", Man_Html}, {"HTML_MAN", Man_Html}, {"HTML", Man_Html}, {"NEWS", News},
    {"REPORT", Report}, {"CREATE_REPORT", Report}, {"SETTING", Setting}, {"SETTINGS", Setting},
    {"P4P", P4p}, {"READ_P4P", P4p},

    {"MATMUL", Matmul}, {"MAT", Matrix_Sequence}, {"MATR", Matrix_Sequence}, {"MATRIX", Matrix_Sequence},
    {"USER_MAT", Matrix_Sequence}, {"USER_MATR", Matrix_Sequence}, {"USER_MATRIX", Matrix_Sequence},
    {"UB_MAT", Ub_Matrix}, {"UB_MATRIX", Ub_Matrix}, {"DIAG", Diag_Matrix}, {"DIAG_MAT", Diag_Matrix},
    {"DIAG_MATR", Diag_Matrix}, {"DIAG_MATRIX", Diag_Matrix},

    {"SFAC", Content}, {"CONT", Content}, {"CHEM", Content}, {"CHEM_FORM", Content},
    {"CHEMICAL_FORMULA", Content}, {"ZUNIT", Content_Of_New_Z}, {"Z", Content_Of_New_Z},
    {"Z_UNIT", Content_Of_New_Z}, {"MU", Absorption}, {"CALC_MU", Absorption}, {"MU_CALC", Absorption},
    {"ABSORPTION", Absorption}, {"ABSORPTION_CALC", Absorption}, {"CALC_ABSORPTION", Absorption},
    {"SITE_INFO", Site_Info}, {"LIST_SITE_INFO", Site_Info}, {"SIZE", Size}, {"CRYSTAL_SIZE", Size},
    {"SPGR", Space_Group}, {"SG", Space_Group}, {"SPACE_GROUP", Space_Group}, {"SG_INFO", Space_Group},
    {"SP_INFO", Space_Group}, {"SPACE_GROUP_INFO", Space_Group}, {"LIST_SPACE_GROUP_INFO", Space_Group},
    {"SG_EXTI", Space_Group}, {"SP_EXTI", Space_Group}, {"SG_EXTINCTIONS", Space_Group},
    {"SPACE_GROUP_EXTI", Space_Group}, {"SPACE_GROUP_EXTINCTIONS", Space_Group}, {"SG_ALL", Space_Group},
    {"SP_ALL", Space_Group}, {"SG_SUB", Space_Group}, {"SG_SUBGROUP", Space_Group},
    {"SYMM", Symm}, {"SYM", Symm}, {"SYMMETRY_OPERATOR", Symm}, {"TRANSLATION", Translation},
    {"TRANS", Translation}, {"TRANSLATE", Translation}, {"MOVE", Translation}, {"THERM", Therm},
    {"THERMAL", Therm}, {"ADP", Therm}, {"THERM_SHELX", Therm}, {"THERMAL_SHELX", Therm},
    {"ADP_SHELX", Therm}, {"THERM_SHELXL", Therm}, {"THERMAL_SHELXL", Therm}, {"ADP_SHELXL", Therm},

    {"GEN_HKL", Gen_Hkl}, {"GENERATE_HKL", Gen_Hkl}, {"GENERATE_HKL_LIST", Gen_Hkl}, {"PDP", Pattern},
    {"PATTERN", Pattern}, {"&PDP", Pattern}, {"&PATTERN", Pattern}, {"PDP_CU", Pattern},
    {"PATTERN_CU", Pattern}, {"&PDP_CU", Pattern}, {"&PATTERN_CU", Pattern},

    {"ANG", Angles}, {"ANGLE", Angles}, {"DIST", Dist}, {"DISTANCE", Dist}, {"ATOMIC_DISTANCE", Dist},
    {"DIST_", Dist_X}, {"DIST_X", Dist_X}, {"DIST_MULT", Dist_X}, {"DIST_PLUS", Dist_Plus},
    {"DIST_+", Dist_Plus}, {"DIST_DHA", Dist_Dha}, {"DHA", Dist_Dha}, {"POS_H", Dist_Dha},
    {"CALC_POS_H", Dist_Dha}, {"CONN", Connectivity}, {"CONNECT", Connectivity},
    {"CONNECTIVITY", Connectivity}, {"BARY", Barycentre}, {"CENTROID", Barycentre},
    {"DIR_ANG", Direct_Angle}, {"DIRANG", Direct_Angle}, {"DIRECT_ANGLE", Direct_Angle},
    {"REC_ANG", Reciprocal_Angle}, {"RECANG", Reciprocal_Angle}, {"RECIPROCAL_ANGLE", Reciprocal_Angle},
};

}  // namespace

bool Run_Keyword_First_Table(std::string_view CURRENT_KEYWORD) {
    const auto row = std::find_if(std::begin(Rows), std::end(Rows),
                                  [&](const Row& r) { return r.form == CURRENT_KEYWORD; });
    if (row == std::end(Rows)) return false;
    row->run();
    return true;
}

}  // namespace Calculator
