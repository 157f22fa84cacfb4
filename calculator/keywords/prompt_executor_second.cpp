// The second half of the prompt executor's keyword table: reciprocal-space values, the reflection
// file and its analyses, cell transformations and twin laws, the shell command, RESET and PAUSE,
// element data, the web page, the state reports, the data-collection references, the
// structure-file readers and the program versions.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shared/molecular_reports.hpp"
#include "calculator/shared/program_information.hpp"
#include "calculator/shared/reference_blocks.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_listing.hpp"
#include "calculator/shared/state_reports.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/external_applications.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// Units of the structure files opened for their readers.
constexpr int CEL_UNIT = 54, CIF_UNIT = 55, SHELX_UNIT = 57, RCF_UNIT = 58, TIDY_UNIT = 65;

Keyword_Flags& F() { return Shared_State().KEYWORD_FLAGS; }

using LTMD_Text_Utilities::Trim_Blanks;

// A text whose first character is "?" (or that is blank) stands for a value not given.
bool Not_Given(std::string_view text) {
    const std::string_view t = Trim_Blanks(text);
    return t.empty() || t.front() == '?';
}

// Reciprocal-space values and hkl lists.
void X_Space(std::string_view kind, int count) {
    if (count != 0) Run_Action(Shared_State().ACTIONS.X_SPACE_CALCULATION, "X_SPACE_CALCULATION", kind);
}

// FILE and its short forms: load and sort the named reflection file, then count the
// reflections of the current group. FILE takes no crystal system: the one a SEARCH_SPGR line
// left is the system of that search, and loading a file never replaces the user's group by
// the simplest group of that system (only SEARCH_SPGR ... GET makes a group current).
void Load_Reflection_File() {
    if (F().KEYWORD_FILE) {
        ALLOCATE_HKL_ARRAYS();
        DEF_HKL_RULE();
        Run_Action(Shared_State().ACTIONS.READ_AND_SORT_HKL, "READ_AND_SORT_HKL", "sort");
    }
    if (F().KEYWORD_SG) Run_Action(Shared_State().ACTIONS.GET_NUMREF_SPG, "GET_NUMREF_SPG");
}

// PAUSE: waits for the Enter key; the end of the input does not hold it up.
// A SORT or SHELL keyword serves the request it has just stored, once: the requests stored by
// earlier keywords were served by theirs (and a range they asked for is not asked again).
void Run_New_Request(int position, std::string_view kind) {
    F().NEW_REQUEST = position;
    Run_Action(Shared_State().ACTIONS.READ_AND_SORT_HKL, "READ_AND_SORT_HKL", kind);
    F().NEW_REQUEST = 0;
}

void Pause() {
    WRITE_INFO("");
    WRITE_INFO(" > Press <Enter> to continue ...");
    std::string answer;
    (void)Read_Keyboard_Record(answer);
}

// SYST and its aliases: the command as typed is split into words and started as a program with
// its arguments (never through a command interpreter), and waited for. Only the line that gave
// the command runs it: a SYST line refused for want of a command leaves the earlier command
// stored, and that one is not started again. How the program ends is not looked at; a program
// that cannot be started is reported.
void Run_Shell_Command() {
    if (!F().KEYWORD_SYST || Shared_State().KEYWORD_LINE.NB_ARG == 0) return;
    const std::vector<std::string> words = Command_Words(std::string(Trim_Blanks(F().SYST_COMMAND)));
    if (words.empty()) return;
    const std::string failure = runtime::Run_Program(words);
    // The launcher words how a program ended after "ended with exit status" or "was stopped by
    // signal"; anything else means it never ran.
    if (failure.empty() || failure.find(" ended with exit status ") != std::string::npos ||
        failure.find(" was stopped by signal ") != std::string::npos)
        return;
    WRITE_INFO("");
    WRITE_INFO("  !! " + failure + " !!");
    WRITE_INFO("");
}

// Whether name matches pattern, where "*" stands for any run of characters and "?" for one.
bool Wildcard_Match(std::string_view pattern, std::string_view name, bool ignore_case) {
    auto same = [ignore_case](char a, char b) {
        if (!ignore_case) return a == b;
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

// A pattern that matches no name exactly is tried again with case ignored.
void LIST_FOLDER(std::string_view typed) {
    std::string argument = std::string(Trim_Blanks(typed));
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = std::string(Trim_Blanks(std::string_view(argument).substr(1, argument.size() - 2)));
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = argument.empty() ? fs::path(".") : fs::path(argument);
    std::string pattern = "*";
    if (!argument.empty() && !fs::is_directory(folder, error)) {
        const std::size_t separator = argument.find_last_of("/\\");
        folder = separator == std::string::npos ? fs::path(".") : fs::path(argument.substr(0, separator + 1));
        pattern = argument.substr(separator == std::string::npos ? 0 : separator + 1);
    }
    std::vector<std::string> entries;
    fs::directory_iterator it(folder, error);
    if (error) {
        WRITE_INFO("");
        WRITE_INFO(" >>> " + folder.string() + " cannot be listed !");
        WRITE_INFO("");
        return;
    }
    std::vector<std::pair<std::string, bool>> names;
    for (const fs::directory_entry& entry : it) {
        std::error_code kind_error;
        names.emplace_back(entry.path().filename().string(), entry.is_directory(kind_error));
    }
    for (bool ignore_case : {false, true}) {
        for (const auto& [name, is_folder] : names)
            if (Wildcard_Match(pattern, name, ignore_case)) entries.push_back(is_folder ? name + "/" : name);
        if (!entries.empty()) break;
    }
    if (entries.empty()) {
        WRITE_INFO("");
        WRITE_INFO(" >>> No file matches " + argument + " !");
        WRITE_INFO("");
        return;
    }
    std::sort(entries.begin(), entries.end());
    WRITE_INFO("");
    for (const std::string& entry : entries) WRITE_INFO("  " + entry);
    WRITE_INFO("");
}

namespace {

// A transformation listing, its switches lowered after it.
void Run_Listing(void (*action)(), std::string_view name) {
    Run_Action(action, name);
    End_Transformation_Listings();
}

// RESET and its aliases: everything back to its start-up value and the settings file read
// again, the prompt mode kept. The last shell command stays stored (it runs again only when a
// SYST line gives it).
void Reset() {
    if (!F().KEYWORD_RESET) return;
    const bool keyboard_mode = F().KEYBOARD_MODE;
    std::string command = F().SYST_COMMAND;
    DEALLOCATE_HKL_ARRAYS();
    DEALLOCATE_CGF_DATA_ARRAYS();
    DEF_TRANSFORMATION_MATRIX();
    VERNADIN_INIT();
    READ_VERNADIN_INI();
    F().KEYBOARD_MODE = keyboard_mode;
    F().SYST_COMMAND = std::move(command);
}

void Neutron_Data() {
    const std::string_view kind = !F().DATA_NEUTRONS_RE_ANY    ? "neutrons"
                                  : F().DATA_NEUTRONS_PLOT_ALL ? "neutrons_RE_ALL"
                                                               : "neutrons_RE";
    Run_Action(Shared_State().ACTIONS.WRITE_DATA, "WRITE_DATA", kind);
}

void Write_Cell() {
    if (!F().KEYWORD_CELL) {
        WRITE_INFO("");
        WRITE_INFO("  Cell parameters has to be known for WRITE_CELL keyword");
        WRITE_INFO("");
    } else if (F().WRITE_CELL_CART) {
        WRITE_CRYSTAL_CELL_CART();
    } else {
        Run_Action(Shared_State().ACTIONS.VOLUME_CALCULATION, "VOLUME_CALCULATION", "out");
    }
}

// Opens the named structure file for reading on unit (never creating it), runs the reader and
// closes the unit again. A file that cannot be opened is reported with its cause and nothing is
// read; the follow-up steps then do not run either.
template <class Reader>
bool Read_Structure_File(int unit, const std::string& file_name, Reader read) {
    if (!Open_Structure_File(unit, file_name)) return false;
    read();
    (void)runtime::Close(unit);
    return true;
}

bool Space_Group_Built() { return Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0; }

void Pymol_File(const std::string& file_name, std::string_view kind) {
    if (Shared_State().SETTINGS_DATA.create_CIF_PYMOL)
        Run_Action(Shared_State().ACTIONS.CREATE_CIF_PYMOL_FILE, "CREATE_CIF_PYMOL_FILE", std::string_view(file_name), kind);
}

void Read_Cel() {
    if (!F().KEYWORD_READ_CEL) return;
    const std::string name = std::string(Trim_Blanks(F().CEL_FILE_NAME));
    if (!Read_Structure_File(CEL_UNIT, name, [&] {
            Run_Action(Shared_State().ACTIONS.READ_CEL_INPUT_FILE, "READ_CEL_INPUT_FILE", std::string_view(name));
        }))
        return;
    Pymol_File(name, "cel");
}

void Read_Cif() {
    if (!F().KEYWORD_READ_CIF) return;
    const std::string name = std::string(Trim_Blanks(F().CIF_FILE_NAME));
    if (!Read_Structure_File(CIF_UNIT, name, [&] {
            CHECK_CIF_INPUT_FILE(name);
            Run_Action(Shared_State().ACTIONS.READ_CIF_INPUT_FILE, "READ_CIF_INPUT_FILE", std::string_view(name), "?");
            Run_Action(Shared_State().ACTIONS.READ_CIF_INPUT_FILE_TR, "READ_CIF_INPUT_FILE_TR", CIF_UNIT, std::string_view(name));
        }))
        return;
    if (!Not_Given(Shared_State().CONTENT_DATA.MOLECULE.formula)) {
        Run_Action(Shared_State().ACTIONS.ATOMIC_IDENTIFICATION, "ATOMIC_IDENTIFICATION");
        Run_Action(Shared_State().ACTIONS.GET_CONTENT, "GET_CONTENT");
        Run_Action(Shared_State().ACTIONS.MOLECULAR_WEIGHT, "MOLECULAR_WEIGHT");
        Run_Action(Shared_State().ACTIONS.DENSITY_CALCULATION, "DENSITY_CALCULATION");
    }
    if (F().KEYWORD_SG && Space_Group_Built()) Run_Action(Shared_State().ACTIONS.SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (F().KEYWORD_SYMM && Space_Group_Built()) Run_Action(Shared_State().ACTIONS.DECODE_SYM_OP, "DECODE_SYM_OP");
    Pymol_File(name, "cif");
}

void Read_Faces() {
    if (!F().KEYWORD_READ_FACES) return;
    const std::string name = std::string(Trim_Blanks(F().FACES_FILE_NAME));
    (void)Read_Structure_File(SHELX_UNIT, name,
                              [&] { Run_Action(Shared_State().ACTIONS.READ_FACES_FILE, "READ_FACES_FILE", std::string_view(name)); });
}

// What follows the reading of a SHELX or control file.
void After_Shelx_Reading(const std::string& name, std::string_view kind) {
    if (F().KEYWORD_SG) Run_Action(Shared_State().ACTIONS.SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
    if (F().KEYWORD_SYMM) Run_Action(Shared_State().ACTIONS.DECODE_SYM_OP, "DECODE_SYM_OP");
    Pymol_File(name, kind);
}

void Read_Ins() {
    if (!F().KEYWORD_READ_INS) return;
    const std::string name = std::string(Trim_Blanks(F().INS_FILE_NAME));
    if (!Read_Structure_File(SHELX_UNIT, name, [&] {
            Run_Action(Shared_State().ACTIONS.READ_INS_INPUT_FILE, "READ_INS_INPUT_FILE", std::string_view(name), "ALL");
            Run_Action(Shared_State().ACTIONS.READ_INS_SHELX_LINES, "READ_INS_SHELX_LINES");
        }))
        return;
    After_Shelx_Reading(name, "ins");
}

void Read_Rcf() {
    if (!F().KEYWORD_READ_RCF) return;
    const std::string name = std::string(Trim_Blanks(F().RCF_FILE_NAME));
    if (!Read_Structure_File(RCF_UNIT, name, [] { Run_Action(Shared_State().ACTIONS.READ_RCF_INPUT_FILE, "READ_RCF_INPUT_FILE"); }))
        return;
    After_Shelx_Reading(name, "rcf");
}

void Read_Tidy_Out() {
    if (!F().KEYWORD_READ_TIDY_OUT) return;
    const std::string name = std::string(Trim_Blanks(F().TIDY_OUT_FILE_NAME));
    WRITE_INFO("");
    WRITE_INFO("  . TIDY output file: " + name);
    WRITE_INFO("");
    if (!Read_Structure_File(TIDY_UNIT, name, [&] {
            Run_Action(Shared_State().ACTIONS.READ_TIDY_OUT_INPUT_FILE, "READ_TIDY_OUT_INPUT_FILE", std::string_view(name));
        }))
        return;
    if (F().KEYWORD_SG) Run_Action(Shared_State().ACTIONS.SPACE_GROUP_INFO, "SPACE_GROUP_INFO");
}

// One row of the table: its forms, separated by blanks, and what it does.
struct Row {
    std::string_view forms;
    void (*run)();
};

bool Has_Form(std::string_view forms, std::string_view keyword) {
    while (!forms.empty()) {
        const std::size_t blank = forms.find(' ');
        if (forms.substr(0, blank) == keyword) return true;
        if (blank == std::string_view::npos) break;
        forms.remove_prefix(blank + 1);
    }
    return false;
}

const Row Rows[] = {
    // Reciprocal-space values and hkl lists.
    {"STL STL_HKL SINTHETA/WAVE SINTHETA/LAMBDA", [] { X_Space("STL", F().NB_STL_VALUE); }},
    {"D_HKL DHKL", [] { X_Space("DHKL", F().NB_DHKL_VALUE); }},
    {"D_STAR D_STAR_HKL DSTAR DSTARHKL DSTAR_HKL", [] { X_Space("DSTAR", F().NB_DSTAR_VALUE); }},
    {"Q_HKL QHKL", [] { X_Space("QHKL", F().NB_QHKL_VALUE); }},
    {"THETA TH TH_HKL THETAHKL THETA_HKL", [] { X_Space("THETA", F().NB_THETA_VALUE); }},
    {"2THETA 2TH 2TH_HKL 2THETA_HKL TWO_THETA TWO_THETA_HKL", [] { X_Space("2THETA", F().NB_TWO_THETA_VALUE); }},
    {"HKL",
     [] {
         if (F().NB_HKL != 0 && F().KEYWORD_CELL) Run_Action(Shared_State().ACTIONS.CALCUL_DHKL, "CALCUL_DHKL");
     }},
    {"SF_HKL SFAC_HKL",
     [] {
         if (F().NB_HKL_SF != 0 && F().KEYWORD_CELL && F().KEYWORD_SG)
             Run_Action(Shared_State().ACTIONS.CALCUL_SFAC_HKL, "CALCUL_SFAC_HKL");
     }},
    // Reflection file and its analyses.
    {"FILE FIC &FIC FSD &FSD SCN &SCN FIT &FIT READ_HKL", Load_Reflection_File},
    {"SEARCH_EXTI FIND_EXTI", [] { Run_Action(Shared_State().ACTIONS.SEARCH_EXTI, "SEARCH_EXTI"); }},
    {"SEARCH_SPGR SEARCH_SPACE_GROUP SEARCH_GROUP CHECK_SPGR CHECK_SPACE_GROUP EXTINCTO S_G &S_G GSG &GSG SSG &SSG",
     [] {
         if (F().KEYWORD_SEARCH_SPGR) Run_Action(Shared_State().ACTIONS.SEARCH_SPGR, "SEARCH_SPGR");
     }},
    {"FIND_HKL SEARCH_HKL", [] { Run_Action(Shared_State().ACTIONS.SEARCH_HKL, "SEARCH_HKL"); }},
    {"EQUIV EQUIV_HKL", [] { Run_Action(Shared_State().ACTIONS.SEARCH_HKL_EQUIV, "SEARCH_HKL_EQUIV"); }},
    {"FIND_HKL_LIST FIND_HKL_LST EXTRACT_HKL_LIST EXTRACT_HKL_LST",
     [] {
         if (F().HKL_RULE_NUMOR != 0) Run_Action(Shared_State().ACTIONS.SEARCH_HKL_LIST, "SEARCH_HKL_LIST");
     }},
    {"LIST_EXTI LIST_EXTI_RULE LST_EXTI LST_EXTI_RULE", [] { Run_Action(Shared_State().ACTIONS.LIST_EXTI_RULE, "LIST_EXTI_RULE"); }},
    {"HKL_POS POS_HKL HKL_POSITIVE POSITIVE_HKL",
     [] {
         if (F().KEYWORD_HKL_POS) Run_Action(Shared_State().ACTIONS.SEARCH_HKL_F2, "SEARCH_HKL_F2", "POS");
     }},
    {"HKL_NEG NEG_HKL HKL_NEGATIVE NEGATIVE_HKL",
     [] {
         if (F().KEYWORD_HKL_NEG) Run_Action(Shared_State().ACTIONS.SEARCH_HKL_F2, "SEARCH_HKL_F2", "NEG");
     }},
    {"ABSENT_HKL HKL_ABSENT",
     [] {
         if (F().KEYWORD_ABSENT_HKL) Run_Action(Shared_State().ACTIONS.SEARCH_HKL_F2, "SEARCH_HKL_F2", "ABSENT");
     }},
    {"RINT R_INT", [] { Run_Action(Shared_State().ACTIONS.CALCUL_GLOBAL_RINT, "CALCUL_GLOBAL_RINT", ""); }},
    {"MERGE", [] { Run_Action(Shared_State().ACTIONS.CALCUL_GLOBAL_RINT, "CALCUL_GLOBAL_RINT", "merge"); }},
    {"FRIEDEL FRIEDEL_PAIRS", [] { Run_Action(Shared_State().ACTIONS.GET_FRIEDEL_PAIRS_NUMBER, "GET_FRIEDEL_PAIRS_NUMBER"); }},
    {"SHELL SD7 &SD7 ST25 &ST25",
     [] {
         if (F().NB_SHELL != 0) Run_New_Request(F().NB_SHELL, "shell");
     }},
    {"SORT",
     [] {
         if (F().NB_SORT != 0) Run_New_Request(F().NB_SORT, "sort");
     }},
    {"OBV_REV OBVERSE_REVERSE TWIN_OBVERSE_REVERSE TWIN_OBV_REV TWINNING_OBVERSE_REVERSE TWINNING_OBV_REV",
     [] { Run_Action(Shared_State().ACTIONS.TWIN_OBVERSE_REVERSE, "TWIN_OBVERSE_REVERSE"); }},
    // Cell transformations and twin laws.
    // The listings lower their switches when done, as in file mode: a later MATRIX updates the cell.
    {"TRICLINIC TRICL", [] { Run_Listing(Shared_State().ACTIONS.TRANSF_TRICLINIC, "TRANSF_TRICLINIC"); }},
    {"MONOCLINIC MONOC MONOCL", [] { Run_Listing(Shared_State().ACTIONS.TRANSF_MONOCLINIC, "TRANSF_MONOCLINIC"); }},
    {"HEXA_TWIN HEXA_TWINNING HEXAGONAL_TWIN HEXAGONAL_TWINNING TWIN_HEXA TWIN_HEXAGONAL TWINNING_HEXA "
     "TWINNING_HEXAGONAL",
     [] { Run_Listing(Shared_State().ACTIONS.TWIN_HEXA, "TWIN_HEXA"); }},
    {"TWIN_PSEUDO_HEXA", [] { Run_Listing(Shared_State().ACTIONS.TWIN_PSEUDO_HEXA, "TWIN_PSEUDO_HEXA"); }},
    {"PERMUT PERMUTATION PERMUT_ABC PERMUTATION_ABC", [] { Run_Listing(Shared_State().ACTIONS.PERMUTATION_ABC, "PERMUTATION_ABC"); }},
    {"RHOMB_HEX RHOMB_HEXA RHOMB_TO_HEX RHOMB_TO_HEXA",
     [] { Run_Action(Shared_State().ACTIONS.TRANSF_RHOMB_TO_HEX, "TRANSF_RHOMB_TO_HEX"); }},
    {"HEX_RHOMB HEXA_RHOMB HEX_TO_RHOMB HEXA_TO_RHOMB",
     [] { Run_Action(Shared_State().ACTIONS.TRANSF_HEX_TO_RHOMB, "TRANSF_HEX_TO_RHOMB"); }},
    // Run control.
    {"PAUSE", Pause},
    {"SYST CMD COMMAND DOS DOS_COMMAND", Run_Shell_Command},
    {"DIR", [] { LIST_FOLDER(Shared_State().KEYWORD_LINE.ARG_LINE_TYPED); }},
    {"RESET RAZ INITIALIZE INIT", Reset},
    // Element data.
    {"MENDEL",
     [] {
         if (F().NB_MENDEL_ATOM_LABEL != 0) Run_Action(Shared_State().ACTIONS.WRITE_ATOMIC_FEATURES, "WRITE_ATOMIC_FEATURES");
     }},
    {"SHAN SHANNON", [] { Run_Action(Shared_State().ACTIONS.WRITE_SHANNON_LINES, "WRITE_SHANNON_LINES"); }},
    {"MAG MAGNETIC MAGNETISM", [] { Run_Action(Shared_State().ACTIONS.WRITE_MAG_LINES, "WRITE_MAG_LINES"); }},
    {"DATA_NEUTRONS NEUTRONS_DATA DATA_NEUTRON NEUTRON_DATA", Neutron_Data},
    {"DATA_XRAYS XRAYS_DATA DATA_XRAY XRAY_DATA", [] { Run_Action(Shared_State().ACTIONS.WRITE_DATA, "WRITE_DATA", "xrays"); }},
    {"DATA_DENSITY DENSITY_DATA DATA_ATOMIC_DENSITY ATOMIC_DENSITY",
     [] { Run_Action(Shared_State().ACTIONS.WRITE_DATA, "WRITE_DATA", "density"); }},
    {"DATA_WEIGHT WEIGHT_DATA DATA_ATOMIC_WEIGHT ATOMIC_WEIGHT",
     [] { Run_Action(Shared_State().ACTIONS.WRITE_DATA, "WRITE_DATA", "weight"); }},
    {"DATA_RADIUS RADIUS_DATA DATA_ATOMIC_RADIUS ATOMIC_RADIUS",
     [] { Run_Action(Shared_State().ACTIONS.WRITE_DATA, "WRITE_DATA", "radius"); }},
    // Web page and state reports.
    {"WEB INTERNET",
     [] {
         if (F().KEYWORD_WEB) LAUNCH_BROWSER(std::string(Trim_Blanks(F().WEB_PAGE_ADDRESS)));
     }},
    {"WRITE_CELL OUTPUT_CELL WC &WC", Write_Cell},
    {"WRITE_CHEM WRITE_CHEMICAL_FORMULA WRITE_MOLECULE OUTPUT_CHEM OUTPUT_CHEMICAL_FORMULA OUTPUT_MOLECULE",
     [] {
         if (F().KEYWORD_WRITE_CHEM) WRITE_MOLECULAR_FEATURES();
     }},
    {"WRITE_QVEC OUTPUT_QVEC",
     [] {
         if (F().KEYWORD_WRITE_QVEC) WRITE_QVEC();
     }},
    {"WRITE_SG WRITE_SPACE_GROUP",
     [] {
         if (F().KEYWORD_SG) WRITE_CURRENT_SPACE_GROUP(Shared_State().SYMMETRY_DATA.SPG_symbol);
     }},
    {"WRITE_WAVE OUTPUT_WAVE",
     [] {
         if (F().KEYWORD_WAVE) WRITE_WAVE_FEATURES();
     }},
    {"WRITE_Z WRITE_ZUNIT",
     [] {
         if (F().KEYWORD_ZUNIT) WRITE_ZUNIT_FEATURES();
     }},
    {"WRITE_DEVICE OUTPUT_DEVICE", WRITE_DEVICE_FEATURES},
    {"WRITE_BEAM WRITE_INCIDENT_BEAM", WRITE_BEAM_FEATURES},
    // Data-collection references, whether or not the CIF output is on.
    {"REF_KCCD KCCD", [] { WRITE_REF("KCCD"); }},
    {"REF_APEX REF_APEXII WRITE_APEX WRITE_APEXII APEX APEXII", [] { WRITE_REF("APEX"); }},
    {"REF_D8_VENTURE_CU", [] { WRITE_REF("D8_VENTURE_CU"); }},
    {"REF_D8_VENTURE_MO", [] { WRITE_REF("D8_VENTURE_MO"); }},
    {"REF_EVAL REF_EVALCCD WRITE_EVAL WRITE_EVALCCD EVAL EVALCCD", [] { WRITE_REF("EVAL"); }},
    {"REF_DENZO WRITE_DENZO DENZO", [] { WRITE_REF("DENZO"); }},
    {"REF_SADABS REF_SAD SADABS", [] { WRITE_REF("SADABS"); }},
    {"REF_ABS_CRYSALIS", [] { WRITE_REF("ABS_CRYSALIS"); }},
    {"REF_X2S REF_SMART_X2S", [] { WRITE_REF("X2S"); }},
    {"REF_SUPERNOVA", [] { WRITE_REF("SUPERNOVA"); }},
    {"REF_XCALIBUR", [] { WRITE_REF("XCALIBUR"); }},
    // Structure files.
    {"READ_NREPORT READ_NREPORT_HTML READ_HTMLREPORT",
     [] {
         if (F().KEYWORD_READ_NREPORT) Run_Action(Shared_State().ACTIONS.READ_NREPORT_HTML, "READ_NREPORT_HTML");
     }},
    {"READ_CEL READ_CEL_FILE READ_POWDERCELL", Read_Cel},
    {"READ_CIF READ_CIF_FILE CIF_FILE", Read_Cif},
    {"READ_FACES FACES", Read_Faces},
    {"READ_INS READ_INS_FILE INS_FILE", Read_Ins},
    {"READ_RCF READ_RCF_FILE RCF_FILE", Read_Rcf},
    {"READ_TIDY_OUT", Read_Tidy_Out},
    // Programs and versions.
    {"SIR SIR97",
     [] {
         if (F().KEYWORD_SIR) Run_Action(Shared_State().ACTIONS.CREATE_SIR_FILE, "CREATE_SIR_FILE");
     }},
    {"VER VERSION",
     [] {
         if (F().KEYWORD_VER) WRITE_VERSION();
     }},
    {"XRAYS_WAVELENGTH X_WAVE",
     [] {
         if (F().KEYWORD_X_WAVE) WRITE_XRAYS_WAVELENGTH();
     }},
};

}  // namespace

bool Run_Keyword_Second_Table(std::string_view CURRENT_KEYWORD) {
    const std::string_view keyword = LTMD_Text_Utilities::Trim_Right(CURRENT_KEYWORD);
    if (keyword.empty()) return false;
    for (const Row& row : Rows)
        if (Has_Form(row.forms, keyword)) {
            row.run();
            return true;
        }
    return false;
}

}  // namespace Calculator
