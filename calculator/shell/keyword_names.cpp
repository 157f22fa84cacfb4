// The keyword name table and the help indices.
#include "calculator/shell/keyword_names.hpp"

#include <cstddef>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

// The canonical names in the order of the keyword list (close to alphabetical: OBV_REV stands
// before MENDEL, the two REF_D8_VENTURE keys before REF_APEX, UB_MATRIX and USER_MAT before
// TRICLINIC, and WRITE_SG last).
constexpr std::array<std::string_view, NB_HELP_MAX> Keyword_Names = {
    "ABSENT_HKL", "ABSORPTION", "ACTA", "ANG", "APPLY_OP", "ATOM", "ATOM_LIST", "BARY", "BEAM",
    "CELL", "CHEM", "CONN", "CONT", "CREATE_ACE", "CREATE_CEL", "CREATE_LMK", "CREATE_SCN",
    "CREATE_INS", "CREATE_REPORT", "CREATE_SOLVE", "CREATE_TIDY", "D_HKL", "D_STAR",
    "DATA_ATOMIC_DENSITY", "DATA_ATOMIC_RADIUS", "DATA_ATOMIC_WEIGHT", "DATA_NEUTRONS",
    "DATA_XRAYS", "DIAG_MAT", "DIR_ANG", "DIST", "DIST_DHA", "EDIT", "EQUIV_HKL", "EXIT", "FILE",
    "FIND_HKL", "FIND_HKL_LIST", "FRIEDEL", "GEN_HKL", "HEADER", "HEX_RHOMB", "HKL", "HKL_NEG",
    "HKL_POS", "INSIDE", "LIST_EXTI", "LIST_KEYS", "LIST_LAUE", "LIST_MATR", "LIST_SG", "MAG",
    "MAN", "MAN_HTML", "MATMUL", "MATR", "OBV_REV", "MENDEL", "MERGE", "MONOCLINIC", "NEWS",
    "NIGGLI", "P4P", "PAUSE", "PERMUT", "Q_HKL", "QVEC", "READ_CEL", "READ_CIF", "READ_FACES",
    "READ_INS", "READ_NREPORT", "READ_RCF", "READ_TIDY_OUT", "REC_ANG", "REF_ABS_CRYSALIS",
    "REF_D8_VENTURE_CU", "REF_D8_VENTURE_MO", "REF_APEX", "REF_DENZO", "REF_EVAL", "REF_KCCD",
    "REF_SADABS", "REF_SUPERNOVA", "REF_X2S", "REF_XCALIBUR", "RESET", "RINT", "RHOMB_HEX",
    "SEARCH_EXTI", "SEARCH_SPGR", "SET", "SETTING", "SFAC", "SF_HKL", "SG", "SG_ALL", "SG_EXTI",
    "SG_INFO", "SG_SUB", "SHANNON", "SHELL", "SHIFT_2TH", "SITE_INFO", "SIZE", "SORT", "STAR_K",
    "STL", "SYMM", "SYST", "THERM", "THERM_SHELX", "THETA", "TITL", "TRANSLATION", "TRANSMISSION",
    "UB_MATRIX", "USER_MAT", "TRICLINIC", "TWIN_HEXA", "TWIN_PSEUDO_HEXA", "TWO_THETA", "UNIT",
    "WAVE", "WEB", "WRITE_ADP", "WRITE_BEAM", "WRITE_CELL", "WRITE_CHEM", "WRITE_DEVICE",
    "WRITE_QVEC", "WRITE_SYM_OP", "WRITE_WAVE", "WRITE_ZUNIT", "X_WAVE", "ZUNIT", "WRITE_SG"
};

// Ties a keyword name to the Help_Indices member that holds its number. One table then serves both
// directions: DEF_KEYWORD_NAMES writes the numbers through it and Help_Index_Of reads them back. A
// new keyword needs its own member, a row here, a name in Keyword_Names and a larger NB_HELP_MAX.
struct Help_Entry {
    std::string_view name;
    // A pointer to member names a field without naming an object, so the table can be constexpr
    // although the numbers live in the shared state. A row left out of the table would leave a
    // null pointer here, and using it is undefined behaviour.
    int Help_Indices::*index;
};

// The keywords in help order: the keyword-list order except for four runs (help indices 57 to
// 62, 77 to 81, 117 to 123 and 132 to 137), which are alphabetical.
constexpr std::array<Help_Entry, NB_HELP_MAX> Help_Order = {{
    {"ABSENT_HKL", &Help_Indices::ABSENT_HKL}, {"ABSORPTION", &Help_Indices::ABSORPTION},
    {"ACTA", &Help_Indices::ACTA}, {"ANG", &Help_Indices::ANG},
    {"APPLY_OP", &Help_Indices::APPLY_OP}, {"ATOM", &Help_Indices::ATOM},
    {"ATOM_LIST", &Help_Indices::ATOM_LIST}, {"BARY", &Help_Indices::BARY},
    {"BEAM", &Help_Indices::BEAM}, {"CELL", &Help_Indices::CELL}, {"CHEM", &Help_Indices::CHEM},
    {"CONN", &Help_Indices::CONN}, {"CONT", &Help_Indices::CONT},
    {"CREATE_ACE", &Help_Indices::CREATE_ACE}, {"CREATE_CEL", &Help_Indices::CREATE_CEL},
    {"CREATE_LMK", &Help_Indices::CREATE_LMK}, {"CREATE_SCN", &Help_Indices::CREATE_SCN},
    {"CREATE_INS", &Help_Indices::CREATE_INS}, {"CREATE_REPORT", &Help_Indices::CREATE_REPORT},
    {"CREATE_SOLVE", &Help_Indices::CREATE_SOLVE}, {"CREATE_TIDY", &Help_Indices::CREATE_TIDY},
    {"D_HKL", &Help_Indices::D_HKL}, {"D_STAR", &Help_Indices::D_STAR},
    {"DATA_ATOMIC_DENSITY", &Help_Indices::DATA_ATOMIC_DENSITY},
    {"DATA_ATOMIC_RADIUS", &Help_Indices::DATA_ATOMIC_RADIUS},
    {"DATA_ATOMIC_WEIGHT", &Help_Indices::DATA_ATOMIC_WEIGHT},
    {"DATA_NEUTRONS", &Help_Indices::DATA_NEUTRONS}, {"DATA_XRAYS", &Help_Indices::DATA_XRAYS},
    {"DIAG_MAT", &Help_Indices::DIAG_MAT}, {"DIR_ANG", &Help_Indices::DIR_ANG},
    {"DIST", &Help_Indices::DIST}, {"DIST_DHA", &Help_Indices::DIST_DHA},
    {"EDIT", &Help_Indices::EDIT}, {"EQUIV_HKL", &Help_Indices::EQUIV_HKL},
    {"EXIT", &Help_Indices::EXIT}, {"FILE", &Help_Indices::FILE},
    {"FIND_HKL", &Help_Indices::FIND_HKL}, {"FIND_HKL_LIST", &Help_Indices::FIND_HKL_LIST},
    {"FRIEDEL", &Help_Indices::FRIEDEL}, {"GEN_HKL", &Help_Indices::GEN_HKL},
    {"HEADER", &Help_Indices::HEADER}, {"HEX_RHOMB", &Help_Indices::HEX_RHOMB},
    {"HKL", &Help_Indices::HKL}, {"HKL_NEG", &Help_Indices::HKL_NEG},
    {"HKL_POS", &Help_Indices::HKL_POS}, {"INSIDE", &Help_Indices::INSIDE},
    {"LIST_EXTI", &Help_Indices::LIST_EXTI}, {"LIST_KEYS", &Help_Indices::LIST_KEYS},
    {"LIST_LAUE", &Help_Indices::LIST_LAUE}, {"LIST_MATR", &Help_Indices::LIST_MATR},
    {"LIST_SG", &Help_Indices::LIST_SG}, {"MAG", &Help_Indices::MAG}, {"MAN", &Help_Indices::MAN},
    {"MAN_HTML", &Help_Indices::MAN_HTML}, {"MATMUL", &Help_Indices::MATMUL},
    {"MATR", &Help_Indices::MATR}, {"MENDEL", &Help_Indices::MENDEL},
    {"MERGE", &Help_Indices::MERGE}, {"MONOCLINIC", &Help_Indices::MONOCLINIC},
    {"NEWS", &Help_Indices::NEWS}, {"NIGGLI", &Help_Indices::NIGGLI},
    {"OBV_REV", &Help_Indices::OBV_REV}, {"P4P", &Help_Indices::P4P},
    {"PAUSE", &Help_Indices::PAUSE}, {"PERMUT", &Help_Indices::PERMUT},
    {"Q_HKL", &Help_Indices::Q_HKL}, {"QVEC", &Help_Indices::QVEC},
    {"READ_CEL", &Help_Indices::READ_CEL}, {"READ_CIF", &Help_Indices::READ_CIF},
    {"READ_FACES", &Help_Indices::READ_FACES}, {"READ_INS", &Help_Indices::READ_INS},
    {"READ_NREPORT", &Help_Indices::READ_NREPORT}, {"READ_RCF", &Help_Indices::READ_RCF},
    {"READ_TIDY_OUT", &Help_Indices::READ_TIDY_OUT}, {"REC_ANG", &Help_Indices::REC_ANG},
    {"REF_ABS_CRYSALIS", &Help_Indices::REF_ABS_CRYSALIS}, {"REF_APEX", &Help_Indices::REF_APEX},
    {"REF_D8_VENTURE_CU", &Help_Indices::REF_D8_VENTURE_CU},
    {"REF_D8_VENTURE_MO", &Help_Indices::REF_D8_VENTURE_MO}, {"REF_EVAL", &Help_Indices::REF_EVAL},
    {"REF_DENZO", &Help_Indices::REF_DENZO}, {"REF_KCCD", &Help_Indices::REF_KCCD},
    {"REF_SADABS", &Help_Indices::REF_SADABS}, {"REF_SUPERNOVA", &Help_Indices::REF_SUPERNOVA},
    {"REF_X2S", &Help_Indices::REF_X2S}, {"REF_XCALIBUR", &Help_Indices::REF_XCALIBUR},
    {"RESET", &Help_Indices::RESET}, {"RINT", &Help_Indices::RINT},
    {"RHOMB_HEX", &Help_Indices::RHOMB_HEX}, {"SEARCH_EXTI", &Help_Indices::SEARCH_EXTI},
    {"SEARCH_SPGR", &Help_Indices::SEARCH_SPGR}, {"SET", &Help_Indices::SET},
    {"SETTING", &Help_Indices::SETTING}, {"SFAC", &Help_Indices::SFAC},
    {"SF_HKL", &Help_Indices::SF_HKL}, {"SG", &Help_Indices::SG},
    {"SG_ALL", &Help_Indices::SG_ALL}, {"SG_EXTI", &Help_Indices::SG_EXTI},
    {"SG_INFO", &Help_Indices::SG_INFO}, {"SG_SUB", &Help_Indices::SG_SUB},
    {"SHANNON", &Help_Indices::SHANNON}, {"SHELL", &Help_Indices::SHELL},
    {"SHIFT_2TH", &Help_Indices::SHIFT_2TH}, {"SITE_INFO", &Help_Indices::SITE_INFO},
    {"SIZE", &Help_Indices::SIZE}, {"SORT", &Help_Indices::SORT},
    {"STAR_K", &Help_Indices::STAR_K}, {"STL", &Help_Indices::STL}, {"SYMM", &Help_Indices::SYMM},
    {"SYST", &Help_Indices::SYST}, {"THERM", &Help_Indices::THERM},
    {"THERM_SHELX", &Help_Indices::THERM_SHELX}, {"THETA", &Help_Indices::THETA},
    {"TITL", &Help_Indices::TITL}, {"TRANSLATION", &Help_Indices::TRANSLATION},
    {"TRANSMISSION", &Help_Indices::TRANSMISSION}, {"TRICLINIC", &Help_Indices::TRICLINIC},
    {"TWIN_HEXA", &Help_Indices::TWIN_HEXA}, {"TWIN_PSEUDO_HEXA", &Help_Indices::TWIN_PSEUDO_HEXA},
    {"TWO_THETA", &Help_Indices::TWO_THETA}, {"UB_MATRIX", &Help_Indices::UB_MATRIX},
    {"UNIT", &Help_Indices::UNIT}, {"USER_MAT", &Help_Indices::USER_MAT},
    {"WAVE", &Help_Indices::WAVE}, {"WEB", &Help_Indices::WEB},
    {"WRITE_ADP", &Help_Indices::WRITE_ADP}, {"WRITE_BEAM", &Help_Indices::WRITE_BEAM},
    {"WRITE_CELL", &Help_Indices::WRITE_CELL}, {"WRITE_CHEM", &Help_Indices::WRITE_CHEM},
    {"WRITE_DEVICE", &Help_Indices::WRITE_DEVICE}, {"WRITE_QVEC", &Help_Indices::WRITE_QVEC},
    {"WRITE_SG", &Help_Indices::WRITE_SG}, {"WRITE_SYM_OP", &Help_Indices::WRITE_SYM_OP},
    {"WRITE_WAVE", &Help_Indices::WRITE_WAVE}, {"WRITE_ZUNIT", &Help_Indices::WRITE_ZUNIT},
    {"X_WAVE", &Help_Indices::X_WAVE}, {"ZUNIT", &Help_Indices::ZUNIT}
}};

}  // namespace

// Two orders are set up side by side: the name lists follow Keyword_Names, the help indices follow
// Help_Order. A position in one is therefore no index into the other. OBV_REV, for example, is the
// 57th name, at index 56 of HELP_STRING, but has help index 62.
void DEF_KEYWORD_NAMES() {
    // The count starts at the full table, matching the complete list put into HELP_ARG below.
    Shared_State().KEYWORD_FLAGS.NB_HELP = NB_HELP_MAX;
    Shared_State().KEYWORD_FLAGS.WRITE_KEYS.fill(true);
    // The loop runs over the constant table, so HELP_STRING must have room for at least
    // NB_HELP_MAX names.
    for (std::size_t i = 0; i < Keyword_Names.size(); ++i) Shared_State().HELP_STRING[i] = Keyword_Names[i];
    // This must follow the loop above, since it copies what HELP_STRING holds now; run earlier, it
    // would pass on the previous contents. HELP_ARG must be at least as long as HELP_STRING.
    for (std::size_t i = 0; i < Shared_State().HELP_STRING.size(); ++i) Shared_State().KEYWORD_FLAGS.HELP_ARG[i] = Shared_State().HELP_STRING[i];
    // Numbering starts at 1, which leaves 0 free for Help_Index_Of to mean "not found".
    int counter = 1;
    // The member operator binds after the dot, so entry.index is taken first and then applied to
    // HELP_INDEX. Each field receives the counter before it is raised: ABSENT_HKL gets 1 and ZUNIT
    // 137. The numbers come from row order alone, so moving a row renumbers every keyword between
    // its old and new place, and the stored help lines must follow.
    for (const Help_Entry& entry : Help_Order) Shared_State().HELP_INDEX.*entry.index = counter++;
}

// Searches the constant names but returns the number held in the shared state, so
// DEF_KEYWORD_NAMES must have run first; before that, a known name yields whatever the field
// contains.
int Help_Index_Of(std::string_view keyword) {
    // Only the right side is trimmed: "OBV_REV  " gives 62, while a leading blank or small letters
    // give 0. The result is a view into the caller's text, used only during this call.
    const std::string_view name = LTMD_Text_Utilities::Trim_Right(keyword);
    // A linear search is needed because the rows are not in strict alphabetical order, so a binary
    // search could miss names. An unknown word costs one comparison for each of the 137 rows.
    for (const Help_Entry& entry : Help_Order)
        if (entry.name == name) return Shared_State().HELP_INDEX.*entry.index;
    // Aliases and blank text end here too, so a caller has to test for 0 before using the result
    // as a help number.
    return 0;
}

}  // namespace Calculator
