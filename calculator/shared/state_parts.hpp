// The types of the parts of the calculator's state (calculator_state.hpp) that the higher
// groups act on: their routines are in the groups named before each part.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

// (documentation: text_tables)
inline constexpr int Title_Line_Count = 18;
inline constexpr int Header_Line_Count = 60;
inline constexpr int Help_Line_Max = 100;
inline constexpr int Cla_Entry_Count = 14;
inline constexpr int Cla_Line_Max = 10;

// The lines are held without a fixed width: a text longer than the usual 80 columns (a help
// line of 84 characters, a banner line with a long address) is kept whole.
struct Text_Module {
    std::array<std::string, Title_Line_Count> TITLE_LINE{};
    std::array<std::string, Header_Line_Count> HEADER_LINE{};
    // Line i of the entry of keyword number k is HELP_LINE[k-1][i-1].
    std::array<std::array<std::string, Help_Line_Max>, Keyword_Count> HELP_LINE{};
    std::array<int, Keyword_Count> HELP_LINES_NB{};
    // Line j of argument entry i is CLA_LINE[i-1][j-1].
    std::array<std::array<std::string, Cla_Line_Max>, Cla_Entry_Count> CLA_LINE{};
    std::array<int, Cla_Entry_Count> CLA_LINES_NB{};
};

// (elements: ionic_radii)
// Texts without trailing blanks, printed padded to their widths: ion in capitals with the sign
// before the charge ("FE+2", "OH-1"), configuration ("3d6"; empty for OH-1), coordination in
// Roman numerals with a lower-case "py" or "sq" ("IVsq"), spin "HS", "LS" or empty. Radii in
// angstrom; radii_known is false for the few keys whose radii no source here gives.
struct SHANNON_ENTRY {
    std::string ion, ec, CN, SP;
    float CR = 0.0f, IR = 0.0f;
    bool radii_known = false;
};

// (elements: magnetic_ions)
// Every field is text, held without trailing blanks and printed padded to its width. The ion
// is written with the charge digit before the sign ("Fe2+", "V4+").
struct MAG_3D_ENTRY {
    std::string ion, ec, level, g, p_calc_g, S, p_calc_S, p_exp;
};
// p and gJ below 10 begin with one blank, so that their units digit stays in the second column.
struct MAG_4F_ENTRY {
    std::string ion, ec, level, L, S, J, g, p, gJ;
};

// (elements: rare_earth_tables)
using Rare_Earth_Row = std::array<float, 4>;

// (keywords: keyword_line)
inline constexpr int Max_Keyword_Arguments = 20;

struct Keyword_Line {
    std::string INPUT_KEYWORD;   // 32 characters
    std::string ARG_LINE;        // the line after the keyword word, left-adjusted, no apostrophes
    std::string ARG_LINE_TYPED;  // the same columns of the line as typed
    std::string ARG_LINE_QUOTED;  // the same as typed, with its quotes (file names with blanks)
    int NB_ARG = 0;
    std::array<std::string, Max_Keyword_Arguments> ARG_STRING{};        // upper-cased, 64 characters
    std::array<std::string, Max_Keyword_Arguments> ARG_STRING_TYPED{};  // as typed, 64 characters
    std::array<float, 10> VAR{};
    bool UNKNOWN_COMMAND_KEYWORD = false;
    bool UNKNOWN_LMK_KEYWORD = false;
    bool LINE_REFUSED = false;  // a reader refused the line: it runs nothing, not even an earlier request
};

// (program: vernadin_program)
// The command-line state of the main program.
struct Command_Line {
    int NB_ARG = 0;
    std::vector<std::string> CMD_ARG;  // the arguments as typed
    std::string CMD_LINE;              // joined by single blanks; without the removable switches
    int LEN_CMD_LINE = 0;
    std::string INPUT_ARG;             // CMD_ARG(1) in upper case
    bool ARG_KEYWORD = false;          // the main argument is a command word
    std::string input_file;            // the main argument taken as an input file
};

// (shell: keyword_names)
inline constexpr int NB_HELP_MAX = Keyword_Count;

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

// (keywords: cif_output_blocks)
// Where the writing of the current data block of the CIF output stands.
struct Cif_Output_Block {
    std::set<std::string> names;        // the items the block names, lower case
    std::vector<std::string> pending;   // comment and blank lines not written yet
    std::vector<std::string> header;    // "loop_" and the names of a loop whose rows have not begun
    enum class Part { Items, Loop_Names, Loop_Rows };
    Part part = Part::Items;
    bool text_field = false;            // inside a text field (";" lines)
    bool value_expected = false;        // an item name came without its value on its line
    bool leaving_out = false;           // the current item or loop is one the block names already
    unsigned long long connection = 0;  // the connection of the unit the block belongs to
    // The file of this connection holds the session's header (title and author sections): a
    // structure read next goes on in it, in a data block of its own, instead of beginning it anew.
    bool header_written = false;
    // The session's output file: its lines as written, and where each geometry table ends.
    bool whole_file_kept = false;
    std::vector<std::string> lines;
    struct Table {
        std::vector<std::string> names;  // lower case, in the order of the columns
        std::size_t end = 0;             // index in lines after its last row
        std::set<std::string> rows;      // its rows, blanks around them taken off
        // The block's cell items, operator and atom loops as they stood when it was begun, by name.
        std::map<std::string, std::string> structure;
    };
    std::vector<Table> tables;
    int table = -1;  // the table whose rows are being written, -1 when none
    int data_blocks = 0;  // the data blocks the file of this connection has begun
    std::size_t block_start = 0;  // index in lines of the current data block's first line
    std::optional<std::array<float, 6>> cell;  // the cell the block's cell items were written for
};

}  // namespace Calculator
