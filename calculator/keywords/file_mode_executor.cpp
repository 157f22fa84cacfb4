// The file-mode executor: after a keyword file has been read whole, its stored keywords run in
// one fixed order of steps, each guarded by the flags and counts that the readings left. The
// executor keeps nothing of its own and lowers no flag but the cell-listing switches.
#include <algorithm>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_list.hpp"
#include "calculator/shared/atom_list_report.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shared/reference_blocks.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/state_reports.hpp"
#include "calculator/shell/external_applications.hpp"
#include "calculator/shell/settings_report.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

constexpr int INS_INPUT_UNIT = 57;
constexpr int CIF_KEYWORD_UNIT = 55;

Keyword_Actions& A() { return Shared_State().ACTIONS; }


// The content sequence, as at the prompt: species, then what the cell and Z allow.
void Content_Sequence() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Run_Action(A().ATOMIC_IDENTIFICATION, "ATOMIC_IDENTIFICATION");
    // A species that names no element gives no weight, density, F000 or mu: none is shown.
    if (!Shared_State().CONTENT_DATA.types_identified) return;
    if (K.KEYWORD_CELL) Run_Action(A().ATOMIC_DENSITY_CALCULATION, "ATOMIC_DENSITY_CALCULATION");
    if (K.KEYWORD_ZUNIT) Run_Action(A().MOLECULAR_WEIGHT, "MOLECULAR_WEIGHT");
    if (K.KEYWORD_CELL && K.KEYWORD_ZUNIT) Run_Action(A().DENSITY_CALCULATION, "DENSITY_CALCULATION");
    if (K.KEYWORD_CELL) Run_Action(A().ABSORPTION_CALCULATION, "ABSORPTION_CALCULATION");
}

void Read_Ins_Step() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string name(Trim_Blanks(K.INS_FILE_NAME));
    if (!Open_Structure_File(INS_INPUT_UNIT, name)) return;
    Run_Action(A().READ_INS_INPUT_FILE, "READ_INS_INPUT_FILE", name, "ALL");
    Run_Action(A().READ_INS_SHELX_LINES, "READ_INS_SHELX_LINES");
    (void)runtime::Close(INS_INPUT_UNIT);
    if (K.KEYWORD_SG) Run_Action(A().SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (K.KEYWORD_SYMM) Run_Action(A().DECODE_SYM_OP, "DECODE_SYM_OP");
}

void Read_Cif_Step() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string name(Trim_Blanks(K.CIF_FILE_NAME));
    if (!Open_Structure_File(CIF_KEYWORD_UNIT, name)) return;
    CHECK_CIF_INPUT_FILE(name);
    // The job's content keywords were read before this step: they stand for its structure.
    Run_Action(A().READ_CIF_INPUT_FILE, "READ_CIF_INPUT_FILE", name, "KEEP_CONTENT");
    Run_Action(A().READ_CIF_INPUT_FILE_TR, "READ_CIF_INPUT_FILE_TR", CIF_KEYWORD_UNIT, name);
    (void)runtime::Close(CIF_KEYWORD_UNIT);
    // The content steps run whether or not the CIF gave a formula: their own messages say what
    // is missing.
    Run_Action(A().ATOMIC_IDENTIFICATION, "ATOMIC_IDENTIFICATION");
    Run_Action(A().GET_CONTENT, "GET_CONTENT");
    Run_Action(A().MOLECULAR_WEIGHT, "MOLECULAR_WEIGHT");
    Run_Action(A().DENSITY_CALCULATION, "DENSITY_CALCULATION");
    if (K.KEYWORD_SG && Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0) Run_Action(A().SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (K.KEYWORD_SYMM) Run_Action(A().DECODE_SYM_OP, "DECODE_SYM_OP");
}

// True when the matrix step installed a group of the new axes that no table holds: its symbol
// cannot build it again, so the space-group step would replace it by nothing and leave the
// later steps without operators. The group stays as the matrix step listed it.
bool Group_Of_New_Axes_Outside_The_Tables() {
    const Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_MATR || sym.SPG.Multiplicity <= 0) return false;
    LTMD_Space_Group_Operations::Symmetry_Group_Type probe;
    LTMD_Space_Group_Operations::Set_SpaceGroup_As_Written(Trim_Blanks(sym.SPG_symbol), probe);
    return probe.IT_Number == 0;
}

// The matrix step: the current matrix applied to what is known. When the matrix keeps the
// volume (|det| = 1 within 0.001) the group of the new axes replaces the old one, as at the
// prompt, so that the later steps (distances, connectivity) use operators written in the new
// axes; then a new instruction file is written for a SHELX input.
void Matrix_Step() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Run_Action(A().WRITE_MATRICE, "WRITE_MATRICE");
    if (K.KEYWORD_CELL) Run_Action(A().TRANSF_CELL_PARAMETERS, "TRANSF_CELL_PARAMETERS");
    if (K.NB_HKL != 0) Run_Action(A().TRANSF_HKL, "TRANSF_HKL");
    Run_Action(A().TRANSF_COORD, "TRANSF_COORD");
    if (Matrix_Keeps_Volume(K)) {
        if (K.KEYWORD_SG) Run_Action(A().FIND_NEW_GROUP, "FIND_NEW_GROUP");
        if (K.INPUT_FILE_INS) Run_Action(A().CREATE_NEW_INS, "CREATE_NEW_INS");
    }
    WARN_GROUP_KEPT_FOR_NEW_CELL();
    Write_New_Axes_To_Cif_Output();
}

// The reflection file under the matrix of the job, once the reflection block has read it: the
// transformation works on what the reader recorded, so with nothing read it says so and writes
// no file.
void Transformed_Reflection_File_Step() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.HKL_DATA_LOADED) {
        WRITE_INFO("");
        WRITE_INFO("   >>> The reflection file " + std::string(Trim_Blanks(K.HKL_FILE)) +
                   " has not been read: it is not transformed <<<");
        WRITE_INFO("");
        return;
    }
    Run_Action(A().TRANSF_HKL_FILE, "TRANSF_HKL_FILE");
}

void Reflection_Block() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    ALLOCATE_HKL_ARRAYS();
    DEF_HKL_RULE();
    Run_Action(A().READ_AND_SORT_HKL, "READ_AND_SORT_HKL", K.NB_SHELL != 0 ? "shell" : "sort");
    if (K.KEYWORD_RINT) Run_Action(A().CALCUL_GLOBAL_RINT, "CALCUL_GLOBAL_RINT", "");
    if (K.KEYWORD_SEARCH_EXTI) Run_Action(A().SEARCH_EXTI, "SEARCH_EXTI");
    if (K.KEYWORD_SEARCH_SPGR) Run_Action(A().SEARCH_SPGR, "SEARCH_SPGR");
    if (K.KEYWORD_FIND_HKL) Run_Action(A().SEARCH_HKL, "SEARCH_HKL");
    if (K.KEYWORD_FIND_HKL_LIST && K.HKL_RULE_NUMOR != 0) Run_Action(A().SEARCH_HKL_LIST, "SEARCH_HKL_LIST");
    if (K.KEYWORD_HKL_POS) Run_Action(A().SEARCH_HKL_F2, "SEARCH_HKL_F2", "POS");
    if (K.KEYWORD_HKL_NEG) Run_Action(A().SEARCH_HKL_F2, "SEARCH_HKL_F2", "NEG");
    if (K.KEYWORD_ABSENT_HKL) Run_Action(A().SEARCH_HKL_F2, "SEARCH_HKL_F2", "ABSENT");
    if (K.KEYWORD_OBV_REV) Run_Action(A().TWIN_OBVERSE_REVERSE, "TWIN_OBVERSE_REVERSE");
    if (K.KEYWORD_SG) Run_Action(A().GET_NUMREF_SPG, "GET_NUMREF_SPG");
}

// The twin laws and cell transformations; the listing switches are lowered after their listing.
void Transformation_Steps() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (K.KEYWORD_TRICLINIC) Run_Action(A().TRANSF_TRICLINIC, "TRANSF_TRICLINIC");
    if (K.KEYWORD_MONOCLINIC) Run_Action(A().TRANSF_MONOCLINIC, "TRANSF_MONOCLINIC");
    if (K.KEYWORD_RHOMB_HEX) Run_Action(A().TRANSF_RHOMB_TO_HEX, "TRANSF_RHOMB_TO_HEX");
    if (K.KEYWORD_HEX_RHOMB) Run_Action(A().TRANSF_HEX_TO_RHOMB, "TRANSF_HEX_TO_RHOMB");
    if (K.KEYWORD_PERMUT) Run_Action(A().PERMUTATION_ABC, "PERMUTATION_ABC");
    if (K.KEYWORD_TWIN_HEXA) Run_Action(A().TWIN_HEXA, "TWIN_HEXA");
    if (K.KEYWORD_TWIN_PSEUDO_HEXA) Run_Action(A().TWIN_PSEUDO_HEXA, "TWIN_PSEUDO_HEXA");
    End_Transformation_Listings();
}

// The command of SYST, started from its words (no command interpreter); a DIR request is listed
// as at the prompt, its patterns matched here (no shell expands them).
void Syst_Step() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string command(Trim_Blanks(K.SYST_COMMAND));
    if (K.SYST_IS_DIR) {
        LIST_FOLDER(std::string_view(command).substr(std::min<std::size_t>(command.size(), 3)));
        return;
    }
    if (!command.empty()) Run_Application("SYST", command, {});
}

void Element_Steps() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (K.KEYWORD_MENDEL && K.NB_MENDEL_ATOM_LABEL != 0) Run_Action(A().WRITE_ATOMIC_FEATURES, "WRITE_ATOMIC_FEATURES");
    // A DATA_NEUTRONS line that names a nuclide tabulates that nuclide, as at the prompt.
    if (K.KEYWORD_DATA_NEUTRONS) {
        const std::string_view kind = !K.DATA_NEUTRONS_RE_ANY    ? "neutrons"
                                      : K.DATA_NEUTRONS_PLOT_ALL ? "neutrons_RE_ALL"
                                                                 : "neutrons_RE";
        Run_Action(A().WRITE_DATA, "WRITE_DATA", kind);
    }
    if (K.KEYWORD_DATA_XRAYS) Run_Action(A().WRITE_DATA, "WRITE_DATA", "xrays");
    if (K.KEYWORD_DATA_ATOMIC_DENSITY) Run_Action(A().WRITE_DATA, "WRITE_DATA", "density");
    if (K.KEYWORD_DATA_ATOMIC_RADIUS) Run_Action(A().WRITE_DATA, "WRITE_DATA", "radius");
    if (K.KEYWORD_DATA_ATOMIC_WEIGHT) Run_Action(A().WRITE_DATA, "WRITE_DATA", "weight");
}

// The data-collection references go to the CIF output only: without it there is no step.
void Reference_Steps() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_CREATE_CIF) return;
    const struct {
        bool flag;
        const char* key;
    } references[] = {{K.KEYWORD_REF_APEX, "APEX"},
                      {K.KEYWORD_REF_X2S, "X2S"},
                      {K.KEYWORD_REF_D8_VENTURE_CU, "D8_VENTURE_CU"},
                      {K.KEYWORD_REF_D8_VENTURE_MO, "D8_VENTURE_MO"},
                      {K.KEYWORD_REF_KCCD, "KCCD"},
                      {K.KEYWORD_REF_EVAL, "EVAL"},
                      {K.KEYWORD_REF_DENZO, "DENZO"},
                      {K.KEYWORD_REF_SADABS, "SADABS"}};
    for (const auto& r : references)
        if (r.flag) WRITE_REF(r.key);
}

// The pause waits for a line of standard input; the end of the input ends the wait too.
void Pause_Step() {
    WRITE_INFO("");
    WRITE_INFO(" > Press <Enter> to continue ...");
    std::string line;
    (void)Read_Keyboard_Record(line);
}

}  // namespace

void RUN_KEYWORDS() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "run_keywords");
    if (K.ON_SCREEN) {
        WRITE_INFO("");
        WRITE_INFO(std::string(68, '%'));
    }
    if (K.KEYWORD_READ_INS) Read_Ins_Step();
    if (K.KEYWORD_READ_CIF) Read_Cif_Step();
    if (K.KEYWORD_SETTING) OUTPUT_SETTING();
    if (K.KEYWORD_MAN) HELP_ON_LINE();
    if (K.KEYWORD_HEADER) WRITE_HEADER();
    if (K.KEYWORD_LIST_KEYS) KEYS_ON_LINE();
    if (K.KEYWORD_MAN_HTML) CREATE_VERNADIN_HTML();
    if (K.KEYWORD_CELL) Run_Action(A().VOLUME_CALCULATION, "VOLUME_CALCULATION", "out");
    if (K.KEYWORD_NIGGLI) Run_Action(A().NIGGLI_CELL_LTMD, "NIGGLI_CELL_LTMD");
    if (K.KEYWORD_WRITE_CELL) Run_Action(A().VOLUME_CALCULATION, "VOLUME_CALCULATION", "out");
    if (K.KEYWORD_WRITE_QVEC) WRITE_QVEC();
    if (K.KEYWORD_WRITE_WAVE && K.KEYWORD_WAVE) WRITE_WAVE_FEATURES();
    if (K.KEYWORD_WRITE_BEAM && K.KEYWORD_BEAM) WRITE_BEAM_FEATURES();
    if (K.KEYWORD_WRITE_DEVICE) WRITE_DEVICE_FEATURES();
    if (K.KEYWORD_WRITE_SG && K.KEYWORD_SG) Run_Action(A().SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (K.KEYWORD_WRITE_ZUNIT && K.KEYWORD_ZUNIT) WRITE_ZUNIT_FEATURES();
    // The sort goes first, as at the prompt: the CIF crystal block writes the sorted sizes.
    if (K.KEYWORD_SIZE) {
        Run_Action(A().GET_CRYSTAL_SIZE_MIN_MAX, "GET_CRYSTAL_SIZE_MIN_MAX");
        Run_Action(A().CRYSTAL_VOLUME_CALCULATION, "CRYSTAL_VOLUME_CALCULATION", "out");
    }
    if (Content_Given(K)) Content_Sequence();
    if (K.KEYWORD_LIST_SG) Run_Action(A().LIST_SPACE_GROUPS, "LIST_SPACE_GROUPS");
    if (K.NB_HKL != 0 && K.KEYWORD_CELL) Run_Action(A().CALCUL_DHKL, "CALCUL_DHKL");
    if (K.NB_HKL_SF != 0 && K.KEYWORD_SF_HKL) Run_Action(A().CALCUL_SFAC_HKL, "CALCUL_SFAC_HKL");
    if (K.KEYWORD_MATR) Matrix_Step();
    if (K.KEYWORD_LIST_MATR) Run_Action(A().WRITE_LIST_MATRICE, "WRITE_LIST_MATRICE");
    const bool atoms = Shared_State().ATOM_LIST_DATA.atom_count != 0;
    if (K.KEYWORD_TRANSLATION && atoms) Run_Action(A().TRANSL_COORD, "TRANSL_COORD");
    if (K.KEYWORD_INSIDE && atoms) Run_Action(A().INSIDE_UNIT_CELL, "INSIDE_UNIT_CELL");
    if (K.KEYWORD_ATOM_LIST && atoms) WRITE_ATOM_LIST();
    if (K.KEYWORD_WRITE_ADP && atoms) WRITE_ATOM_LIST();
    if (K.KEYWORD_SG && !Group_Of_New_Axes_Outside_The_Tables()) Run_Action(A().SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (K.KEYWORD_SYMM) Run_Action(A().DECODE_SYM_OP, "DECODE_SYM_OP");
    if (K.KEYWORD_THERM) {
        if (K.THERM_ANISO)
            Run_Action(A().CALC_THERM_ANISO, "CALC_THERM_ANISO");
        else
            Run_Action(A().CALC_THERM_ISO, "CALC_THERM_ISO");
    }
    if (K.KEYWORD_GEN_HKL) Run_Action(A().GENERATE_HKL, "GENERATE_HKL");
    // Distances and angles run with the cell of the whole file, whatever the order of its lines;
    // a file that gives none is told so here, where its requests would have run.
    if (K.NB_DIST != 0) {
        if (K.KEYWORD_CELL) Run_Action(A().CALCUL_DISTANCES, "CALCUL_DISTANCES");
        else WRITE_INFO_FRAMED("  CELL keyword is mandatory for interatomic distance calculations");
    }
    if (K.NB_ANG != 0) {
        if (K.KEYWORD_CELL) Run_Action(A().CALCUL_ANGLES, "CALCUL_ANGLES");
        else WRITE_INFO_FRAMED("  CELL keyword is mandatory for interatomic angle calculation");
    }
    if (K.NB_BARY != 0) Run_Action(A().CALCUL_BARYCENTRE, "CALCUL_BARYCENTRE");
    if (K.KEYWORD_CONN && K.KEYWORD_CELL && K.KEYWORD_SG)
        Run_Action(A().CALCUL_CONNECTIVITY_ATOM, "CALCUL_CONNECTIVITY_ATOM");
    const struct {
        bool flag;
        int count;
        const char* kind;
    } conversions[] = {{K.KEYWORD_STL, K.NB_STL_VALUE, "STL"},       {K.KEYWORD_D_HKL, K.NB_DHKL_VALUE, "DHKL"},
                       {K.KEYWORD_D_STAR, K.NB_DSTAR_VALUE, "DSTAR"}, {K.KEYWORD_Q_HKL, K.NB_QHKL_VALUE, "QHKL"},
                       {K.KEYWORD_THETA, K.NB_THETA_VALUE, "THETA"},  {K.KEYWORD_TWO_THETA, K.NB_TWO_THETA_VALUE, "2THETA"}};
    for (const auto& c : conversions)
        if (c.flag && c.count != 0) Run_Action(A().X_SPACE_CALCULATION, "X_SPACE_CALCULATION", c.kind);
    if (K.NB_DIR_ANG != 0) Run_Action(A().CALCUL_VECTOR_ANGLE, "CALCUL_VECTOR_ANGLE", "direct");
    if (K.NB_REC_ANG != 0) Run_Action(A().CALCUL_VECTOR_ANGLE, "CALCUL_VECTOR_ANGLE", "reciprocal");
    if (K.KEYWORD_FILE) Reflection_Block();
    if (K.KEYWORD_FILE && K.KEYWORD_MATR) Transformed_Reflection_File_Step();
    Transformation_Steps();
    if (K.KEYWORD_SYST) Syst_Step();
    Element_Steps();
    if (K.KEYWORD_X_WAVE) WRITE_XRAYS_WAVELENGTH();
    if (Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF) Run_Action(A().READ_SQUEEZE_FILE, "READ_SQUEEZE_FILE", "");
    Reference_Steps();
    if (K.KEYWORD_PAUSE) Pause_Step();
}

}  // namespace Calculator
