/*
 * Turns help requests into printed text on the screen and in the log. A requested word is looked
 * up in a table of accepted spellings, which yields the number of a help entry, and the lines
 * stored under that number in the shared TEXT_MODULE are printed. The banner, the introduction and
 * the command-line help work in the same two steps: a filler writes the shared table, then a loop
 * prints it. Filling must come first, because the printing loops only read what the state holds.
 * The same word table also yields the synonym lists that can be quoted in an entry's own text.
 */
#include "calculator/documentation/online_help.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calculator/documentation/keyword_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A line without its trailing blanks to the screen and the log (a blank line gives three
// blanks there).
void Print(std::string_view line) { WRITE_INFO(Trim_Right(line)); }

// The words that lead the help to one entry; the entry is that of the keyword's canonical name.
struct Help_Words {
    // Canonical name, the one handed to Help_Index_Of. It need not be the first of the words: the
    // CREATE_REPORT row starts with REPORT.
    std::string_view keyword;
    // Unused places stay empty views, so each reader of this array has to skip empty words. A row
    // with more than nine spellings does not compile until the size is raised.
    std::array<std::string_view, 9> words;
};

// The help's own word list: besides each entry's names it holds the other spellings the keyword
// reader accepts for it (ATOMIC_RADIUS, MAGNETISM, SG_SUBGROUP, WRITE_Z), and the companion
// keywords that DIST's entry documents in sections of their own (DIST_MULT, DIST_PLUS).
constexpr std::array<Help_Words, Keyword_Count> Word_Table = {{
    {"ABSENT_HKL", {"ABSENT_HKL", "HKL_ABSENT"}},  // 1
    {"ABSORPTION", {"ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION", "MU", "MU_CALC", "CALC_MU"}},  // 2
    {"ACTA", {"ACTA", "CIF"}},  // 3
    {"ANG", {"ANG", "ANGLE"}},  // 4
    {"APPLY_OP", {"APPLY_OP"}},  // 5
    {"ATOM", {"ATOM", "ATM"}},  // 6
    {"ATOM_LIST", {"ATOM_LIST", "ATOM_LST", "LIST_ATOM_LIST", "LIST_ATOMS", "LST_ATOMS", "WRITE_ATOMS", "WRITE_ATMS"}},  // 7
    {"BARY", {"BARY", "CENTROID"}},  // 8
    {"BEAM", {"BEAM"}},  // 9
    {"CELL", {"CELL", "CELL_PARAMETERS"}},  // 10
    {"CHEM", {"CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"}},  // 11
    {"CONN", {"CONN", "CONNECT"}},  // 12
    {"CONT", {"CONT"}},  // 13
    {"CREATE_ACE", {"CREATE_ACE"}},  // 14
    {"CREATE_CEL", {"CREATE_CEL"}},  // 15
    {"CREATE_LMK", {"CREATE_LMK"}},  // 16
    {"CREATE_SCN", {"CREATE_SCN"}},  // 17
    {"CREATE_INS", {"CREATE_INS"}},  // 18
    {"CREATE_REPORT", {"REPORT", "CREATE_REPORT"}},  // 19
    {"CREATE_SOLVE", {"CREATE_SOLVE", "CREATE_TO_SOLVE", "SOLVE"}},  // 20
    {"CREATE_TIDY", {"CREATE_TIDY", "CREATE_TIDY_FILE"}},  // 21
    {"D_HKL", {"D_HKL", "DHKL"}},  // 22
    {"D_STAR", {"D_STAR", "D_STAR_HKL", "DSTAR", "DSTARHKL", "DSTAR_HKL"}},  // 23
    {"DATA_ATOMIC_DENSITY", {"DATA_DENSITY", "DENSITY_DATA", "DATA_ATOMIC_DENSITY", "ATOMIC_DENSITY"}},  // 24
    {"DATA_ATOMIC_RADIUS", {"DATA_RADIUS", "RADIUS_DATA", "DATA_ATOMIC_RADIUS", "ATOMIC_RADIUS_DATA", "ATOMIC_RADIUS"}},  // 25
    {"DATA_ATOMIC_WEIGHT", {"DATA_WEIGHT", "WEIGHT_DATA", "DATA_ATOMIC_WEIGHT", "ATOMIC_WEIGHT"}},  // 26
    {"DATA_NEUTRONS", {"DATA_NEUTRONS", "NEUTRONS_DATA", "DATA_NEUTRON", "NEUTRON_DATA"}},  // 27
    {"DATA_XRAYS", {"DATA_XRAYS", "XRAYS_DATA", "DATA_XRAY", "XRAY_DATA"}},  // 28
    {"DIAG_MAT", {"DIAG", "DIAG_MAT", "DIAG_MATR", "DIAG_MATRIX"}},  // 29
    {"DIR_ANG", {"DIR_ANG", "DIRANG", "DIRECT_ANGLE"}},  // 30
    {"DIST", {"DIST", "DISTANCE", "ATOMIC_DISTANCE", "DIST_MULT", "DIST_PLUS"}},  // 31
    {"DIST_DHA", {"DIST_DHA", "DHA", "POS_H", "CALC_POS_H"}},  // 32
    {"EDIT", {"EDIT"}},  // 33
    {"EQUIV_HKL", {"EQUIV", "EQUIV_HKL", "SEARCH_EQUIV", "SEARCH_EQUIV_HKL", "FIND_EQUIV", "FIND_EQUIV_HKL"}},  // 34
    {"EXIT", {"EXIT", "X", "QUIT", "END", "STOP"}},  // 35
    {"FILE", {"FILE"}},  // 36
    {"FIND_HKL", {"FIND_HKL", "FINDHKL", "SEARCH_HKL"}},  // 37
    {"FIND_HKL_LIST", {"FIND_HKL_LIST", "FIND_HKL_LST", "EXTRACT_HKL_LIST", "EXTRACT_HKL_LST"}},  // 38
    {"FRIEDEL", {"FRIEDEL", "FRIEDEL_PAIRS"}},  // 39
    {"GEN_HKL", {"GEN_HKL", "GENERATE_HKL", "GENERATE_HKL_LIST"}},  // 40
    {"HEADER", {"HEADER", "HEAD"}},  // 41
    {"HEX_RHOMB", {"HEX_RHOMB", "HEXA_RHOMB", "HEX_TO_RHOMB", "HEXA_TO_RHOMB"}},  // 42
    {"HKL", {"HKL"}},  // 43
    {"HKL_NEG", {"HKL_NEG", "HKL_NEGATIVE", "NEG_HKL", "NEGATIVE_HKL"}},  // 44
    {"HKL_POS", {"HKL_POS", "HKL_POSITIVE", "POS_HKL", "POSITIVE_HKL"}},  // 45
    {"INSIDE", {"INSIDE"}},  // 46
    {"LIST_EXTI", {"LIST_EXTI", "LIST_EXTI_RULE", "LST_EXTI", "LST_EXTI_RULE"}},  // 47
    {"LIST_KEYS", {"KEY", "KEYS", "LST_KEYS", "LIST_KEYS", "LST_KEYWORDS", "LIST_KEYWORDS"}},  // 48
    {"LIST_LAUE", {"LST_LAUE", "LIST_LAUE", "LST_LAUE_CLASS", "LIST_LAUE_CLASS"}},  // 49
    {"LIST_MATR", {"LST_MAT", "LST_MATR", "LST_MATRIX", "LIST_MAT", "LIST_MATR", "LIST_MATRIX"}},  // 50
    {"LIST_SG", {"LST_SG", "LIST_SG", "LIST_SPACE_GROUPS"}},  // 51
    {"MAG", {"MAG", "MAGNETIC", "MAGNETISM"}},  // 52
    {"MAN", {"MAN", "HELP"}},  // 53
    {"MAN_HTML", {"MAN_HTML", "HTML_MAN", "HTML"}},  // 54
    {"MATMUL", {"MATMUL"}},  // 55
    {"MATR", {"MAT", "MATR", "MATRIX"}},  // 56
    {"MENDEL", {"MENDEL"}},  // 57
    {"MERGE", {"MERGE"}},  // 58
    {"MONOCLINIC", {"MONOCLINIC", "MONOC", "MONOCL"}},  // 59
    {"NEWS", {"NEWS"}},  // 60
    {"NIGGLI", {"NIGGLI", "NIGGLI_CELL"}},  // 61
    {"OBV_REV", {"OBV_REV", "OBVERSE_REVERSE"}},  // 62
    {"P4P", {"P4P"}},  // 63
    {"PAUSE", {"PAUSE"}},  // 64
    {"PERMUT", {"PERMUT"}},  // 65
    {"Q_HKL", {"QHKL", "Q_HKL"}},  // 66
    {"QVEC", {"QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC", "MODULATION_VECTOR"}},  // 67
    {"READ_CEL", {"READ_CEL", "READ_CEL_FILE", "READ_POWDERCELL"}},  // 68
    {"READ_CIF", {"READ_CIF", "READ_CIF_FILE", "CIF_FILE"}},  // 69
    {"READ_FACES", {"READ_FACES", "FACES"}},  // 70
    {"READ_INS", {"READ_INS", "READ_INS_FILE", "INS_FILE"}},  // 71
    {"READ_NREPORT", {"READ_NREPORT", "READ_NREPORT_HTML", "READ_HTMLREPORT"}},  // 72
    {"READ_RCF", {"READ_RCF", "READ_RCF_FILE", "RCF_FILE"}},  // 73
    {"READ_TIDY_OUT", {"READ_TIDY_OUT"}},  // 74
    {"REC_ANG", {"REC_ANG", "RECANG", "RECIPROCAL_ANGLE"}},  // 75
    {"REF_ABS_CRYSALIS", {"REF_ABS_CRYSALIS"}},  // 76
    {"REF_APEX", {"REF_APEX"}},  // 77
    {"REF_D8_VENTURE_CU", {"REF_D8_VENTURE_CU"}},  // 78
    {"REF_D8_VENTURE_MO", {"REF_D8_VENTURE_MO"}},  // 79
    {"REF_EVAL", {"REF_EVAL"}},  // 80
    {"REF_DENZO", {"REF_DENZO"}},  // 81
    {"REF_KCCD", {"REF_KCCD"}},  // 82
    {"REF_SADABS", {"REF_SADABS"}},  // 83
    {"REF_SUPERNOVA", {"REF_SUPERNOVA"}},  // 84
    {"REF_X2S", {"REF_X2S"}},  // 85
    {"REF_XCALIBUR", {"REF_XCALIBUR"}},  // 86
    {"RESET", {"RESET", "RAZ", "INIT", "INITIALIZATION"}},  // 87
    {"RINT", {"RINT", "R_INT"}},  // 88
    {"RHOMB_HEX", {"RHOMB_HEX", "RHOMB_HEXA", "RHOMB_TO_HEX", "RHOMB_TO_HEXA"}},  // 89
    {"SEARCH_EXTI", {"SEARCH_EXTI", "FIND_EXTI"}},  // 90
    {"SEARCH_SPGR", {"SEARCH_SPGR", "SEARCH_SPACE_GROUP", "SEARCH_GROUP", "CHECK_SPGR", "CHECK_SPACE_GROUP", "EXTINCTO"}},  // 91
    {"SET", {"SET"}},  // 92
    {"SETTING", {"SETTING"}},  // 93
    {"SFAC", {"SFAC"}},  // 94
    {"SF_HKL", {"SF_HKL", "SFAC_HKL"}},  // 95
    {"SG", {"SG", "SPGR", "SPACE_GROUP"}},  // 96
    {"SG_ALL", {"SG_ALL", "SP_ALL", "SG_INFO_EXTI", "SP_INFO_EXTI", "SG_EXTI_INFO", "SP_EXTI_INFO"}},  // 97
    {"SG_EXTI", {"SG_EXTI", "SP_EXTI", "SG_EXTINCTIONS", "SPACE_GROUP_EXTI"}},  // 98
    {"SG_INFO", {"SG_INFO", "SP_INFO", "SPACE_GROUP_INFO"}},  // 99
    {"SG_SUB", {"SG_SUB", "SG_SUBGROUP"}},  // 100
    {"SHANNON", {"SHAN", "SHANNON"}},  // 101
    {"SHELL", {"SHELL"}},  // 102
    {"SHIFT_2TH", {"SHIFT_2TH", "SHIFT_2THETA", "2TH_SHIFT", "2THETA_SHIFT"}},  // 103
    {"SITE_INFO", {"SITE_INFO", "LIST_SITE_INFO"}},  // 104
    {"SIZE", {"SIZE", "CRYSTAL_SIZE"}},  // 105
    {"SORT", {"SORT"}},  // 106
    {"STAR_K", {"STAR_K"}},  // 107
    {"STL", {"STL", "SINTHETA/WAVE", "SINTHETA/LAMBDA"}},  // 108
    {"SYMM", {"SYMM", "SYM", "SYMMETRY_OPERATOR"}},  // 109
    {"SYST", {"SYST", "CMD", "COMMAND", "DOS", "DOS_COMMAND"}},  // 110
    {"THERM", {"THERM", "THERMAL", "ADP"}},  // 111
    {"THERM_SHELX", {"THERM_SHELX", "THERMAL_SHELX", "ADP_SHELX"}},  // 112
    {"THETA", {"THETA", "TH", "TH_HKL", "THETAHKL", "THETA_HKL"}},  // 113
    {"TITL", {"TITL", "TITLE"}},  // 114
    {"TRANSLATION", {"TRANSLATION", "TRANS", "TRANSLATE", "MOVE"}},  // 115
    {"TRANSMISSION", {"TRANSMISSION"}},  // 116
    {"TRICLINIC", {"TRICLINIC", "TRICL"}},  // 117
    {"TWIN_HEXA", {"HEXA_TWIN", "HEXA_TWINNING", "HEXAGONAL_TWIN", "HEXAGONAL_TWINNING", "TWIN_HEXA", "TWIN_HEXAGONAL", "TWINNING_HEXA", "TWINNING_HEXAGONAL"}},  // 118
    {"TWIN_PSEUDO_HEXA", {"TWIN_PSEUDO_HEXA"}},  // 119
    {"TWO_THETA", {"2THETA", "2TH", "2TH_HKL", "2THETA_HKL", "TWO_THETA", "TWO_THETA_HKL"}},  // 120
    {"UB_MATRIX", {"UB_MAT", "UB_MATRIX"}},  // 121
    {"UNIT", {"UNIT"}},  // 122
    {"USER_MAT", {"USER_MAT"}},  // 123
    {"WAVE", {"WAVE", "WAVELENGTH", "WL"}},  // 124
    {"WEB", {"WEB", "INTERNET"}},  // 125
    {"WRITE_ADP", {"WRITE_ADP", "WRITE_UIJ"}},  // 126
    {"WRITE_BEAM", {"WRITE_BEAM", "WRITE_INCIDENT_BEAM", "OUTPUT_BEAM"}},  // 127
    {"WRITE_CELL", {"WRITE_CELL", "OUTPUT_CELL"}},  // 128
    {"WRITE_CHEM", {"WRITE_CHEM", "OUTPUT_CHEM"}},  // 129
    {"WRITE_DEVICE", {"WRITE_DEVICE", "OUTPUT_DEVICE"}},  // 130
    {"WRITE_QVEC", {"WRITE_QVEC", "OUTPUT_QVEC"}},  // 131
    {"WRITE_SG", {"WRITE_SG", "WRITE_SPACE_GROUP"}},  // 132
    {"WRITE_SYM_OP", {"WRITE_SYM_OP", "WRITE_SYMM_OP", "WRITE_SYM", "WRITE_SYMM", "WRITE_SYMOP"}},  // 133
    {"WRITE_WAVE", {"WRITE_WAVE", "OUTPUT_WAVE"}},  // 134
    {"WRITE_ZUNIT", {"WRITE_ZUNIT", "WRITE_Z"}},  // 135
    {"X_WAVE", {"XRAYS_WAVELENGTH", "X_WAVE"}},  // 136
    {"ZUNIT", {"ZUNIT", "Z", "Z_UNIT"}},  // 137
}};

// The entry number of a help word, 0 when no entry has it. Exact comparison: the callers
// deliver upper case.
int Entry_Of_Word(std::string_view word) {
    // The entry number comes from the keyword through Help_Index_Of, not from the position of the
    // row, so the numbers noted beside the rows play no part in the result. For example "ATM" is
    // found in the row of ATOM and gives the index of "ATOM". The search stops at the first match,
    // so a spelling added to two rows would lead to the earlier one only. The test for an empty
    // word keeps a blank request from matching the unused places of the first row.
    for (const Help_Words& entry : Word_Table)
        for (std::string_view w : entry.words)
            if (!w.empty() && w == word) return Help_Index_Of(entry.keyword);
    // Entry numbers start at 1, which leaves 0 free to mean "not found"; HELP_ON_LINE_ENTRIES
    // relies on this when it tests for a positive entry.
    return 0;
}

struct Cla_Text {
    // Counted from 1; the filler subtracts 1 to reach the place in CLA_LINE and CLA_LINES_NB.
    int entry;
    // Number of blanks put before the text when the line is built, so the texts themselves are
    // stored without their margin.
    int indent;
    // Stored without leading or trailing blanks.
    std::string_view text;
};

// The help on the command-line arguments: entry, leading blanks, text.
constexpr std::array<Cla_Text, 70> Cla_Texts = {{
    {1, 3, "> MAN  :"},
    {1, 7, "Create 'vernadin_manual.txt' file user's guide (text format)."},
    {1, 7, "ex : > vernadin man"},
    {2, 3, "> HTML  :"},
    {2, 7, "Create 'vernadin.html' file user's guide (HTML format)."},
    {2, 7, "ex : > vernadin HTML"},
    {3, 3, "> HTML_BROWSE  :"},
    {3, 7, "Create 'vernadin.html' file user's guide (HTML format) and launch the browser"},
    {3, 7, "previously defined in the 'vernadin.ini' setting file'"},
    {3, 7, "ex : > vernadin HTML_BROWSE"},
    {4, 3, "> KEY/KEYS :"},
    {4, 7, "Create 'vernadin_keys.txt' file containing the keywords list"},
    {4, 8, "ex : > vernadin KEYS"},
    {5, 3, "> P4P  :"},
    {5, 7, ". List the .P4P files in the current folder."},
    {5, 7, ". Select a .P4P file"},
    {5, 7, ". Search for the corresponding .HKL file and output SADABS file"},
    {5, 9, "to create an 'import.cif' file."},
    {5, 8, "ex : > vernadin P4P"},
    {6, 3, "> filename.P4P :"},
    {6, 8, "Search for the corresponding .HKL file and output SADABS file"},
    {6, 8, "to create an 'import.cif' file."},
    {6, 9, "ex : > vernadin mycrystal.P4P"},
    {6, 8, "RAW file can be specified to create the 'import.cif' file."},
    {6, 9, "ex : > vernadin mycrystal.P4P RAW=mycrystal.RAW"},
    {7, 3, "> filename.RAW :"},
    {7, 8, "Read the filename.RAW file (created by SAINT) and create"},
    {7, 8, "a HKL file with the SHELX format (3I4,2F8.2)."},
    {7, 9, "ex : > vernadin myvernadin.RAW"},
    {8, 3, "> REPORT/REPORT_LONG :"},
    {8, 8, "Create a HTML report from 'archive.cif' file or from the"},
    {8, 8, ".CIF file give as a second argument."},
    {8, 9, "ex : > vernadin report"},
    {8, 8, "The .CIF file is named whole, with its folder if it is elsewhere;"},
    {8, 8, "the report is written beside it."},
    {8, 9, "ex : > vernadin report results/mystruct.cif"},
    {9, 3, "> ARCHIVE.CIF :"},
    {9, 7, ". Read 'archive.cif' CIF file"},
    {9, 7, ". Complete this 'archive.cif' with additionnal CIF fields related to"},
    {9, 9, "absorption correction, squeeze procedure, hydrogen treatment,"},
    {9, 9, "diffractometer features, structure solution program ..."},
    {9, 9, "A new 'vernadin_archive.cif' file is then created."},
    {9, 7, "Remark : diffractometer and structure solution program can be defined"},
    {9, 16, "in the 'vernadin.ini' setting file in the [DEVICE] and [PROGRAMS]"},
    {9, 16, "parts respectively."},
    {10, 3, "> CREATE_ARCHIVE :"},
    {10, 7, ". create global 'vernadin_archive.cif' CIF file from CIF files"},
    {10, 9, "given as arguments, first argument being related to structural"},
    {10, 9, "parameters file created by the refinement program."},
    {10, 7, "Example : VERNADIN ambi struct"},
    {11, 3, "> CIFDEP :"},
    {11, 7, "Combined with 'ARCHIVE.CIF' argument, this optional argument"},
    {11, 7, "completes the 'vernadin_archive.cif' file with CIF fields related"},
    {11, 7, "to the author of the deposition (name, address), extracted from"},
    {11, 7, "the 'vernadin.ini' setting file ([AUTHOR/USER] part)"},
    {12, 3, "> SOLVE_TO_INS/CREATE_INS :"},
    {12, 7, ". read STRUCT.CIF file and get cell parameters with esd's"},
    {12, 7, ". read import.RES created by SIRxx or SHELXS"},
    {12, 7, ". create job.INS file for SHELXL with correct esd's and different"},
    {12, 9, "useful SHELXL keywords (ACTA, BOND$H ...)"},
    {13, 3, "> DEBUG:"},
    {13, 7, "Combined with all previous arguments, this optional argument"},
    {13, 7, "will create a 'vernadin_debug.txt' file containing informations"},
    {13, 7, "about the values of some variables during the VERNADIn run."},
    {13, 7, "This argument can be useful to detect the origin of the bug"},
    {13, 7, "in a VERNADIn crash."},
    {14, 3, "> NO_OUT :"},
    {14, 7, "Combined with all previous arguments, this optional argument"},
    {14, 7, "avoids to write VERNADIn cresults lines in the screen and"},
    {14, 7, "in the 'vernadin.log' file."},
}};

// Printed from top to bottom as it stands, the empty strings being the blank lines of the layout.
// The size has to follow the number of rows: a size too large would print extra blank lines at the
// end, and one too small does not compile.
constexpr std::array<std::string_view, 23> Expert_List = {
    "",
    " > List of specific keywords (for experts only) :",
    "",
    "  . DEBUG         :               access to debug mode (vernadin_debug.txt)",
    "  . DEBUG_2       :               access to debug mode (level #2)",
    "  . DEBUG_3       :               access to debug mode (level #3)",
    "  . FIC           =               FILE import.cif",
    "  . FIT           =               FILE import_trans.hkl",
    "  . FSD           =               FILE import_shell_d.hkl",
    "  . SCN           =               FILE import_shell_theta.hkl",
    "  . PDP           =               GEN_HKL theta_min=0. theta_max=120 pat",
    "  . PDP_Cu        =               GEN_HKL theta_min=0. theta_max=120 pat (Ka Cu radiation)",
    "  . SD7           =               SHELL d 0.77 7",
    "  . ST25          =               SHELL theta 2.5 25.",
    "  . S_G, GSG, SSG =               SEARCH_GROUP get",
    "  . WC            =               WRITE_CELL",
    "",
    " > List of expert options in vernadin.ini",
    "",
    "  . nexalo_out  =               1/0",
    "  . debug_level_2 =               1/0",
    "  . debug_level_3 =               1/0",
    "",
};

}  // namespace

namespace {

// Words of the help's own table that lead to an entry but that the keyword reader does not take
// as keywords: an entry's "identical keywords:" line leaves them out, so that it names only what
// a keyword line may hold.
constexpr std::array<std::string_view, 9> Help_Only_Words = {
    "ATOMIC_RADIUS_DATA", "FINDHKL",      "INITIALIZATION", "SG_INFO_EXTI", "SP_INFO_EXTI",
    "SG_EXTI_INFO",       "SP_EXTI_INFO", "WRITE_UIJ",      "OUTPUT_BEAM"};

// Keywords of their own that lead to the entry of another keyword, which documents them in a
// section: they are not that keyword's synonyms.
constexpr std::array<std::string_view, 2> Companion_Words = {"DIST_MULT", "DIST_PLUS"};

// The words of a keyword's entry joined by ", ", with or without the help-only words.
std::string Joined_Words(std::string_view keyword, bool keywords_only) {
    // Stays empty when no row has this canonical name, so a caller that passes a synonym such as
    // "ATM" instead of "ATOM" gets an empty string and no error.
    std::string list;
    for (const Help_Words& entry : Word_Table) {
        // Compared with the canonical name only, not with the spellings in the row, unlike the
        // search in Entry_Of_Word.
        if (entry.keyword != keyword) continue;
        // The words keep the order of the row, so reordering a row changes the text shown to the
        // user.
        for (std::string_view w : entry.words) {
            // Skips the unused places of the row. DIST has five words for nine places, and without
            // this test its list would end in four bare separators.
            if (w.empty()) continue;
            // FIND_HKL shows the effect: its full list is "FIND_HKL, FINDHKL, SEARCH_HKL", and
            // with keywords_only it becomes "FIND_HKL, SEARCH_HKL". A spelling added to the word
            // table that the keyword reader does not accept must be added to Help_Only_Words too,
            // or it will be presented as a synonym.
            if (keywords_only && std::find(Help_Only_Words.begin(), Help_Only_Words.end(), w) != Help_Only_Words.end())
                continue;
            // With both filters DIST gives "DIST, DISTANCE, ATOMIC_DISTANCE", while a help request
            // for DIST_MULT or DIST_PLUS still reaches its entry, since Entry_Of_Word does not use
            // these filters.
            if (keywords_only && std::find(Companion_Words.begin(), Companion_Words.end(), w) != Companion_Words.end())
                continue;
            // The separator goes in front of every word but the first one kept. Testing the list
            // rather than the word's position keeps this right when the leading words were
            // filtered out.
            if (!list.empty()) list += ", ";
            list += w;
        }
    }
    // Every row is visited even after a match, which changes nothing as long as a canonical name
    // has a single row.
    return list;
}

}  // namespace

// Unfiltered, so it also names spellings that work in a help request but not on a keyword line.
std::string HELP_WORD_LIST(std::string_view keyword) { return Joined_Words(keyword, false); }

// The canonical name itself remains in the result: ACTA gives "ACTA, CIF".
std::string HELP_KEYWORD_SYNONYMS(std::string_view keyword) { return Joined_Words(keyword, true); }

// Only trailing blanks are removed. A leading blank or a lower-case letter makes the lookup fail,
// so "CELL  " finds its entry while "cell" gives 0.
int HELP_ENTRY_OF_WORD(std::string_view word) { return Entry_Of_Word(Trim_Right(word)); }

// Goes once through the rows and derives each line's place from the changes of entry number. Line
// texts and counts are overwritten at the same places on every call, so filling the table again
// leaves the same content.
void DEF_COMMAND_LINE_ARGUMENTS() {
    Text_Module& t = Shared_State().TEXT_MODULE;
    // Starts at 0, which no row uses, so that the very first row counts as a change of entry.
    int CLA_NUMOR = 0;
    int N = 0;
    for (const Cla_Text& line : Cla_Texts) {
        // A new entry begins, so its lines are numbered from 1 again.
        if (line.entry != CLA_NUMOR) {
            CLA_NUMOR = line.entry;
            N = 0;
        }
        ++N;
        // Both numbers count from 1 and the arrays from 0. The second row of entry 1 has N = 2 and
        // goes to CLA_LINE[0][1], with seven blanks before its text. CLA_LINE needs room for the
        // longest entry, which is entry 9 with nine lines.
        t.CLA_LINE[static_cast<std::size_t>(CLA_NUMOR - 1)][static_cast<std::size_t>(N - 1)] =
            std::string(static_cast<std::size_t>(line.indent), ' ') + std::string(line.text);
        // Rewritten at each row, so it ends at the number of the entry's last line: for entry 1 it
        // takes the values 1, 2 and 3.
        t.CLA_LINES_NB[static_cast<std::size_t>(CLA_NUMOR - 1)] = N;
    }
}

void WRITE_VERNADIN_TITLE() {
    DEF_TITLE_LINES();
    // Nothing printed here uses this block. It is stored in KEYWORD_FLAGS, so writing the banner
    // also prepares it for whatever reads it there; dropping the call would leave that to another
    // caller.
    DEF_CIF_FILE_TITLE();
    for (const std::string& line : Shared_State().TEXT_MODULE.TITLE_LINE) Print(line);
}

// The introduction is written into the shared table anew at each call, so no earlier
// initialisation is needed.
void WRITE_HEADER_LINES() {
    DEF_HEADER_LINES();
    for (const std::string& line : Shared_State().TEXT_MODULE.HEADER_LINE) Print(line);
}

void WRITE_VERNADIN_CLA_LINES() {
    // Must run before the loop, which takes both the number of lines and their text from the
    // table.
    DEF_COMMAND_LINE_ARGUMENTS();
    const Text_Module& t = Shared_State().TEXT_MODULE;
    // Goes by Cla_Entry_Count, not by the rows of Cla_Texts. An entry with a count of zero would
    // still give its empty separating line, so the constant and the highest entry number in the
    // rows should change together.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Cla_Entry_Count); ++i) {
        for (int j = 0; j < t.CLA_LINES_NB[i]; ++j) Print(t.CLA_LINE[i][static_cast<std::size_t>(j)]);
        Print("");
    }
}

// Reads HELP_LINE without filling it: DEF_KEYWORDS_LINES has to have run before, as
// HELP_ON_LINE_ENTRIES sees to.
void WRITE_HELP_LINES(int k) {
    // A number outside the table prints nothing, which also covers the 0 that a failed word lookup
    // returns. The test must precede the subtraction below, since 0 would otherwise become a huge
    // unsigned index.
    if (k < 1 || k > Keyword_Count) return;
    const std::size_t entry = static_cast<std::size_t>(k - 1);
    const int count = Shared_State().TEXT_MODULE.HELP_LINES_NB[entry];
    for (int i = 0; i < count; ++i) Print(Shared_State().TEXT_MODULE.HELP_LINE[entry][static_cast<std::size_t>(i)]);
}

// Treats the requested words one by one in the order given. Each word is resolved on its own, so
// CELL and CELL_PARAMETERS in one request print the same entry twice.
void HELP_ON_LINE_ENTRIES() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (K.NB_HELP <= 0) return;
    // A request for the whole list is recognised by its size alone: as many words as there are
    // keywords. Any shorter request goes without the heading.
    if (K.NB_HELP == Keyword_Count) {
        Print("");
        Print("  >>> LIST OF VERNADIN KEYWORDS:");
        Print("      -------------------------");
        Print("");
    }
    // Done once before the loop, because WRITE_HELP_LINES only reads the table, and after the
    // early return, so that an empty request costs nothing.
    DEF_KEYWORDS_LINES();
    // Limits the loop to the first Keyword_Count words, so a larger NB_HELP cannot drive the index
    // into HELP_ARG beyond that number.
    const int count = K.NB_HELP < Keyword_Count ? K.NB_HELP : Keyword_Count;
    for (int i = 0; i < count; ++i) {
        const std::string_view word = Trim_Right(K.HELP_ARG[static_cast<std::size_t>(i)]);
        // Compared exactly, so HELP_ARG is expected to hold upper-case words already.
        const int entry = Entry_Of_Word(word);
        if (entry > 0) {
            WRITE_HELP_LINES(entry);
        } else {
            // An unknown word is reported between two blank lines, and the loop goes on with the
            // next one.
            Print("");
            Print(" ... unknown " + std::string(word) + " keyword ...");
            Print("");
        }
    }
}

void EXPERT_HELP() {
    // Print removes trailing blanks only, so the indentation and the aligned columns of the list
    // are kept.
    for (std::string_view line : Expert_List) Print(line);
}

}  // namespace Calculator
