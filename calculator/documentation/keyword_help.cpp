#include "calculator/documentation/keyword_help.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calculator/documentation/online_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shell/keyword_names.hpp"

namespace Calculator {

namespace {

// Entries written in full.
constexpr std::array<std::string_view, 16> Man_Entry = {
    "",
    "  > MAN:",
    "",
    "    . type:                OUTPUT keyword",
    "    . optional arguments:  character strings",
    "    . meaning:             get the VERNADIn manual",
    "    . output:              list the meaning and use of VERNADIn keywords",
    "                           . if no arguments: all the keywords are listed",
    "                           . optional arguments are keywords name",
    "                           . if \"*\" character in the character string: all the",
    "                             keywords containing the character string before",
    "                             or after the \"*\" will be listed",
    "    . examples:            MAN wave cell",
    "                           MAN ANG*",
    "    . identical keywords:  MAN, HELP",
    "",
};

constexpr std::array<std::string_view, 11> Man_Html_Entry = {
    "",
    "  > MAN_HTML:",
    "",
    "    . type:                OUTPUT keyword",
    "    . optional argument:  'browse'",
    "    . meaning:             get the VERNADIn manual in HTML format",
    "                           open the HTML file with the current browser",
    "    . output:              list the meaning and use of VERNADIn keywords",
    "    . examples:            MAN_HTML",
    "    . identical keywords:  MAN_HTML, HTML_MAN, HTML",
    "",
};

constexpr std::array<std::string_view, 9> News_Entry = {
    "",
    "  > NEWS:",
    "",
    "    . type:                OUTPUT keyword",
    "    . outputs:             list the last new facilities implemented in VERNADIn",
    "    . optional argument:  specified year",
    "    . example:             NEWS 2010",
    "    . identical keywords:  NEWS",
    "",
};

constexpr std::array<std::string_view, 12> D_Hkl_Entry = {
    "",
    "  > D_HKL:",
    "",
    "    . type:                CALCULATION keyword",
    "    . argument:            real values",
    "    . meaning:             d_hkl(A) values",
    "    . outputs:             Q(A-1), SinTheta/lambda(A-1)",
    "                           theta(deg) for known wavelength",
    "    . optional keyword:    WAVE",
    "    . identical keywords:  D_HKL, DHKL",
    "    . example:             DHKL 0.77",
    "",
};

constexpr std::array<std::string_view, 18> Wave_Entry = {
    "",
    "  > WAVE:",
    "",
    "    . type:                INPUT keyword",
    "    . arguments:           1 real or 1 character string",
    "    . meaning:             . real value: wavelength value in A",
    "                           . character string (the anticathode's K-alpha1): ",
    "                              - \"X_Ag\" or \"XAG\": wavelength = 0.55942 A",
    "                              - \"X_Mo\" or \"XMO\": wavelength = 0.70932 A",
    "                              - \"X_Cu\" or \"XCU\": wavelength = 1.5406 A",
    "                              - \"X_Ni\" or \"XNI\": wavelength = 1.65794 A",
    "                              - \"X_Co\" or \"XCO\": wavelength = 1.789 A",
    "                              - \"X_Fe\" or \"XFE\": wavelength = 1.93608 A",
    "                              - \"X_Cr\" or \"XCR\": wavelength = 2.28975 A",
    "    . examples:            WAVE 0.71073",
    "                           WAVE XMO",
    "    . identical keywords:  WAVE, WAVELENGTH, WL, LAMBDA",
    "",
};

// The entries in the short form: the keyword's canonical name, the name its header shows, its
// type ("-" for the two matrix keywords, which begin with their arguments; empty for PAUSE's
// type field without a value) and its meaning.
struct Short_Entry {
    std::string_view keyword;
    std::string_view header;
    std::string_view type;
    std::string_view meaning;
};

constexpr std::array<Short_Entry, 132> Short_Entries = {{
    {"ABSENT_HKL", "ABSENT_HKL", "OUTPUT", "list the reflections that violate the extinction rules of the space group"},
    {"ABSORPTION", "ABSORPTION", "CALCULATION", "linear absorption coefficient of the crystal (mm-1)"},
    {"ACTA", "ACTA", "OUTPUT", "create a CIF file with the results of the calculations"},
    {"ANG", "ANG", "CALCULATION",
     "angle between three atoms given by their labels, at their coordinates as listed (no symmetry "
     "operator or lattice translation applied); a label followed by _$n (O1_$5) is that atom through "
     "operator n of the list of WRITE_SYM_OP"},
    {"APPLY_OP", "APPLY_OP", "CALCULATION", "apply the symmetry operators to the atomic coordinates"},
    {"ATOM", "ATOM", "INPUT", "atom label, species and fractional coordinates"},
    {"ATOM_LIST", "ATOM_LIST", "OUTPUT", "list the atoms of the current structure"},
    {"BARY", "BARY", "CALCULATION", "centroid of a list of atoms"},
    {"BEAM", "BEAM", "INPUT", "incident beam: X-rays, neutrons or electrons"},
    {"CELL", "CELL", "INPUT", "unit cell parameters (A and deg)"},
    {"CHEM", "CHEM", "INPUT", "chemical formula of the molecule"},
    {"CONN", "CONN", "CALCULATION", "connectivity of the atoms, with bond valence sums"},
    {"CONT", "CONT", "INPUT", "content of the unit cell (species and numbers)"},
    {"CREATE_ACE", "CREATE_ACE", "OUTPUT", "create a .ACE file from the current structure"},
    {"CREATE_CEL", "CREATE_CEL", "OUTPUT", "create a .CEL file from the current structure"},
    {"CREATE_LMK", "CREATE_LMK", "OUTPUT", "create a keyword file (.LMK) from the current structure"},
    {"CREATE_SCN", "CREATE_SCN", "OUTPUT", "create a scene file (.SCN) from the current structure"},
    {"CREATE_INS", "CREATE_INS", "OUTPUT", "create a SHELXL input file (.INS) from the current structure"},
    {"CREATE_REPORT", "CREATE_REPORT", "OUTPUT", "create a structural report from a CIF file"},
    {"CREATE_SOLVE", "CREATE_SOLVE", "OUTPUT", "create the input files of the structure solution programs"},
    {"CREATE_TIDY", "CREATE_TIDY", "OUTPUT", "create a TIDY input file from the current structure"},
    {"D_STAR", "D_STAR", "CALCULATION", "d*_hkl(A-1) values"},
    {"DATA_ATOMIC_DENSITY", "DATA_ATOMIC_DENSITY", "OUTPUT", "list the atomic densities of the elements"},
    {"DATA_ATOMIC_RADIUS", "DATA_ATOMIC_RADIUS", "OUTPUT", "list the atomic radii of the elements"},
    {"DATA_ATOMIC_WEIGHT", "DATA_ATOMIC_WEIGHT", "OUTPUT", "list the atomic weights of the elements"},
    {"DATA_NEUTRONS", "DATA_NEUTRONS", "OUTPUT", "list the neutron data of the elements"},
    {"DATA_XRAYS", "DATA_XRAYS", "OUTPUT", "list the X-rays data of the elements"},
    {"DIAG_MAT", "DIAG", "CALCULATION", "diagonalize the current matrix"},
    {"DIR_ANG", "DIR_ANG", "CALCULATION", "angle between two vectors of the direct space"},
    {"DIST", "DIST", "CALCULATION",
     "distance between two atoms given by their labels, at their coordinates as listed (no symmetry "
     "operator or lattice translation applied: CONN gives the bonds); a label followed by _$n (O2_$3) "
     "is that atom through operator n of the list of WRITE_SYM_OP"},
    {"DIST_DHA", "DIST_DHA", "CALCULATION", "position of the hydrogen atom of a D-H...A bond"},
    {"EDIT", "EDIT", "EXTERNAL", "edit a file with the editor of the settings"},
    {"EQUIV_HKL", "EQUIV", "CALCULATION", "search the equivalent reflections of a reflection"},
    {"EXIT", "EXIT", "INPUT", "end of the keywords list, or leave VERNADIn"},
    {"FILE", "FILE", "INPUT", "read a reflection file"},
    {"FIND_HKL", "FIND_HKL", "CALCULATION", "search a reflection in the reflection file"},
    {"FIND_HKL_LIST", "FIND_HKL_LIST", "CALCULATION", "extract a list of reflections from the reflection file"},
    {"FRIEDEL", "FRIEDEL", "CALCULATION", "search the Friedel pairs in the reflection file"},
    {"GEN_HKL", "GEN_HKL", "CALCULATION", "generate the reflections of the current cell and space group"},
    {"HEADER", "HEADER", "OUTPUT", "write the introduction of VERNADIn"},
    {"HEX_RHOMB", "HEX_RHOMB", "CALCULATION", "transform a hexagonal cell into the rhombohedral cell"},
    {"HKL", "HKL", "INPUT", "Miller indices of reflections"},
    {"HKL_NEG", "HKL_NEG", "OUTPUT", "list the reflections with negative intensity"},
    {"HKL_POS", "HKL_POS", "OUTPUT", "list the reflections with positive intensity"},
    {"INSIDE", "INSIDE", "CALCULATION", "bring the atoms inside the unit cell"},
    {"LIST_EXTI", "LIST_EXTI_RULE", "OUTPUT", "list the extinction rules"},
    {"LIST_KEYS", "LIST_KEYS", "OUTPUT", "list the VERNADIn keywords"},
    {"LIST_LAUE", "LIST_LAUE", "OUTPUT", "list the Laue classes"},
    {"LIST_MATR", "LIST_MAT", "OUTPUT", "list the transformation matrices"},
    {"LIST_SG", "LIST_SG", "OUTPUT", "list the space groups"},
    {"MAG", "MAG", "OUTPUT", "magnetic data of an ion"},
    {"MATMUL", "MATMUL", "CALCULATION", "product of two matrices"},
    {"MATR", "MATR", "INPUT", "transformation matrix"},
    {"MENDEL", "MENDEL", "OUTPUT", "features of a chemical element"},
    {"MERGE", "MERGE", "CALCULATION", "merge the equivalent reflections"},
    {"MONOCLINIC", "MONOCLINIC", "CALCULATION", "reflection statistics in the monoclinic system"},
    {"NIGGLI", "NIGGLI_CELL", "CALCULATION", "Niggli cell of the current cell"},
    {"OBV_REV", "OBV_REV", "CALCULATION", "obverse/reverse twinning test"},
    {"P4P", "P4P", "INPUT", "read a .P4P file"},
    {"PAUSE", "PAUSE", "", "wait for the Enter key"},
    {"PERMUT", "PERMUT", "CALCULATION", "permutations of the cell axes"},
    {"Q_HKL", "QHKL", "CALCULATION", "Q_hkl(A-1) values"},
    {"QVEC", "QVEC", "INPUT", "propagation wave vector"},
    {"READ_CEL", "READ_CEL", "INPUT", "read a .CEL file"},
    {"READ_CIF", "READ_CIF", "INPUT", "read a CIF file"},
    {"READ_FACES", "READ_FACES", "INPUT", "read the crystal faces"},
    {"READ_INS", "READ_INS", "INPUT", "read a SHELXL .INS file"},
    {"READ_NREPORT", "READ_NREPORT", "INPUT", "read an HTML structural report"},
    {"READ_RCF", "READ_RCF", "INPUT", "read a .RCF file"},
    {"READ_TIDY_OUT", "READ_TIDY_OUT", "INPUT", "read the output file of TIDY"},
    {"REC_ANG", "REC_ANG", "CALCULATION", "angle between two vectors of the reciprocal space"},
    {"REF_ABS_CRYSALIS", "REF_ABS_CRYSALIS", "OUTPUT", "references of the CrysAlis absorption correction"},
    {"REF_APEX", "REF_APEX", "OUTPUT", "references of the APEXII diffractometer"},
    {"REF_D8_VENTURE_CU", "REF_D8_VENTURE_Cu", "OUTPUT", "references of the D8 Venture diffractometer (Cu)"},
    {"REF_D8_VENTURE_MO", "REF_D8_VENTURE_Mo", "OUTPUT", "references of the D8 Venture diffractometer (Mo)"},
    {"REF_EVAL", "REF_EVAL", "OUTPUT", "references of the EVAL programs"},
    {"REF_DENZO", "REF_DENZO", "OUTPUT", "references of the DENZO program"},
    {"REF_KCCD", "REF_KCCD", "OUTPUT", "references of the KappaCCD diffractometer"},
    {"REF_SADABS", "REF_SADABS", "OUTPUT", "references of the SADABS program"},
    {"REF_SUPERNOVA", "REF_SUPERNOVA", "OUTPUT", "references of the SuperNova diffractometer"},
    {"REF_X2S", "REF_X2S", "OUTPUT", "references of the X2S diffractometer"},
    {"REF_XCALIBUR", "REF_XCALIBUR", "OUTPUT", "references of the Xcalibur diffractometer"},
    {"RESET", "RESET", "INPUT", "reset the values of the calculation"},
    {"RINT", "RINT", "CALCULATION", "internal R factor of the reflection file"},
    {"RHOMB_HEX", "RHOMB_HEX", "CALCULATION", "transform a rhombohedral cell into the hexagonal cell"},
    {"SEARCH_EXTI", "SEARCH_EXTI", "CALCULATION", "search the systematic extinctions"},
    {"SEARCH_SPGR", "SEARCH_SPACE_GROUP", "CALCULATION", "search the space group from the reflection file"},
    {"SET", "SET", "INPUT", "set a program path"},
    {"SETTING", "SETTING", "OUTPUT", "write the settings of VERNADIn"},
    {"SFAC", "SFAC", "INPUT", "chemical species of the cell content; the UNIT line that follows gives their numbers of atoms in the unit cell"},
    {"SF_HKL", "SF_HKL", "CALCULATION", "structure factors of the reflections"},
    {"SG", "SG", "INPUT", "space group"},
    {"SG_ALL", "SG_ALL", "OUTPUT", "space group information with its extinctions"},
    {"SG_EXTI", "SG_EXTI", "OUTPUT", "extinction rules of the space group"},
    {"SG_INFO", "SG_INFO", "OUTPUT", "space group information"},
    {"SG_SUB", "SG_SUB", "OUTPUT", "subgroups of the space group"},
    {"SHANNON", "SHANNON", "OUTPUT", "Shannon radii of an ion"},
    {"SHELL", "SHELL", "CALCULATION", "reflection statistics in shells"},
    {"SHIFT_2TH", "SHIFT_2TH", "INPUT", "2theta shift"},
    {"SITE_INFO", "SITE_INFO", "OUTPUT", "site information of the atoms"},
    {"SIZE", "SIZE", "INPUT", "crystal size (mm)"},
    {"SORT", "SORT", "CALCULATION", "sort the reflections"},
    {"STAR_K", "STAR_K", "CALCULATION", "star of the propagation wave vector"},
    {"STL", "STL", "CALCULATION", "sinTheta/lambda values"},
    {"SYMM", "SYMM", "INPUT", "symmetry operator"},
    {"SYST", "SYST", "EXTERNAL", "run a system command"},
    {"THERM", "THERM", "CALCULATION", "conversion of the atomic displacement parameters"},
    {"THERM_SHELX", "THERM_SHELX", "CALCULATION", "conversion of the SHELX displacement parameters"},
    {"THETA", "THETA", "CALCULATION", "theta(deg) values"},
    {"TITL", "TITL", "INPUT", "title of the job"},
    {"TRANSLATION", "TRANSLATION", "CALCULATION", "translate the atomic coordinates"},
    {"TRANSMISSION", "TRANSMISSION", "CALCULATION", "transmission of the crystal"},
    {"TRICLINIC", "TRICLINIC", "CALCULATION", "reflection statistics in the triclinic system"},
    {"TWIN_HEXA", "TWIN_HEXA", "CALCULATION", "hexagonal twinning laws"},
    {"TWIN_PSEUDO_HEXA", "TWIN_PSEUDO_HEXA", "CALCULATION", "pseudo-hexagonal twinning laws"},
    {"TWO_THETA", "TWO_THETA", "CALCULATION", "2theta(deg) values"},
    {"UB_MATRIX", "UB_MAT", "-", "UB matrix"},
    {"UNIT", "UNIT", "INPUT", "numbers of atoms in the unit cell of the species of the SFAC line, in the same order; it follows the SFAC line at once (SFAC C H O then UNIT 8 16 4)"},
    {"USER_MAT", "USER_MAT", "-", "user transformation matrix of the settings"},
    {"WEB", "WEB", "EXTERNAL", "open a web site in the browser"},
    {"WRITE_ADP", "WRITE_ADP", "OUTPUT", "write the atomic displacement parameters"},
    {"WRITE_BEAM", "WRITE_BEAM", "OUTPUT", "write the incident beam"},
    {"WRITE_CELL", "WRITE_CELL", "OUTPUT", "write the cell parameters"},
    {"WRITE_CHEM", "WRITE_CHEM", "OUTPUT", "write the chemical formula"},
    {"WRITE_DEVICE", "WRITE_DEVICE", "OUTPUT", "write the diffractometer"},
    {"WRITE_QVEC", "WRITE_QVEC", "OUTPUT", "write the propagation wave vector"},
    {"WRITE_SG", "WRITE_SG", "OUTPUT", "write the space group"},
    {"WRITE_SYM_OP", "WRITE_SYM_OP", "OUTPUT", "write the symmetry operators"},
    {"WRITE_WAVE", "WRITE_WAVE", "OUTPUT", "write the wavelength"},
    {"WRITE_ZUNIT", "WRITE_ZUNIT", "OUTPUT", "write the number of formula units"},
    {"X_WAVE", "X_WAVE", "OUTPUT", "X-rays wavelengths of the anticathodes"},
    {"ZUNIT", "ZUNIT", "INPUT", "number of formula units in the cell"},
}};

// The value column of a field line is column 28.
constexpr std::size_t Value_Column = 27;
constexpr std::size_t Help_Width = 80;

std::string Field(std::string_view label, std::string_view value) {
    std::string line = "    . " + std::string(label);
    line.resize(Value_Column, ' ');
    line += value;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Entry writer: HELP_NUMOR is the entry in use, N its line counter.
class Entry_Writer {
  public:
    explicit Entry_Writer(std::string_view keyword) : HELP_NUMOR_(Help_Index_Of(keyword)) {}
    void Line(std::string_view text) {
        if (HELP_NUMOR_ < 1 || N_ >= Help_Line_Max) return;
        Shared_State().TEXT_MODULE.HELP_LINE[Entry()][static_cast<std::size_t>(N_++)] = std::string(text);
    }
    ~Entry_Writer() {
        if (HELP_NUMOR_ >= 1) Shared_State().TEXT_MODULE.HELP_LINES_NB[Entry()] = N_;
    }
    Entry_Writer(const Entry_Writer&) = delete;
    Entry_Writer& operator=(const Entry_Writer&) = delete;

  private:
    std::size_t Entry() const { return static_cast<std::size_t>(HELP_NUMOR_ - 1); }
    int HELP_NUMOR_;
    int N_ = 0;
};

template <std::size_t Size>
void Full_Entry(std::string_view keyword, const std::array<std::string_view, Size>& lines) {
    Entry_Writer entry(keyword);
    for (std::string_view line : lines) entry.Line(line);
}

// A field whose value is cut at blanks into lines of at most 80 columns, the continuation lines
// starting at the value column.
void Wrapped_Field(Entry_Writer& entry, std::string_view label, std::string_view value) {
    std::string line = Field(label, "");
    line.resize(Value_Column, ' ');
    bool first_word = true;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(' ', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view word = value.substr(start, end - start);
        if (!first_word && line.size() + 1 + word.size() > Help_Width) {
            entry.Line(line);
            line = std::string(Value_Column, ' ');
            first_word = true;
        }
        if (!first_word) line += ' ';
        line += word;
        first_word = false;
        start = end + 1;
    }
    entry.Line(Field(label, "").size() >= line.size() ? Field(label, "") : line);
}

void Short_Form(const Short_Entry& e) {
    Entry_Writer entry(e.keyword);
    entry.Line("");
    entry.Line("  > " + std::string(e.header) + ":");
    entry.Line("");
    if (e.type == "-") {
        entry.Line(Field("arguments:", e.keyword == "USER_MAT" ? "matrix number (1 to 5)" : "9 real values"));
    } else if (e.type.empty()) {
        entry.Line(Field("type:", ""));
    } else {
        entry.Line(Field("type:", std::string(e.type) + " keyword"));
    }
    Wrapped_Field(entry, "meaning:", e.meaning);
    Wrapped_Field(entry, "identical keywords:", HELP_KEYWORD_SYNONYMS(e.keyword));
    entry.Line("");
}

}  // namespace

void DEF_KEYWORDS_LINES() {
    Full_Entry("MAN", Man_Entry);
    Full_Entry("MAN_HTML", Man_Html_Entry);
    Full_Entry("NEWS", News_Entry);
    Full_Entry("D_HKL", D_Hkl_Entry);
    Full_Entry("WAVE", Wave_Entry);
    for (const Short_Entry& e : Short_Entries) Short_Form(e);
}

}  // namespace Calculator
