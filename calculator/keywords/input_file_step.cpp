// The input-file step: a structure file is read by its reader and the exports switched on in the
// settings are written; a keyword file is run line by line (named on the command line) or read
// whole for the fixed-order executor (typed at the prompt). Input files are recognised by the
// extension after the last point of the file name; names keep the case they were typed in.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/fractions_accents.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_information.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

constexpr int INS_INPUT_UNIT = 57;
constexpr int RCF_INPUT_UNIT = 58;

Keyword_Actions& A() { return Shared_State().ACTIONS; }

// The start of the file-name part of a path: after its last "/" or "\" (or a drive's ":").
std::size_t File_Name_Start(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// The position of the last point of the file name, or npos when the file name has none.
std::size_t Extension_Point(std::string_view path) {
    const std::size_t point = path.rfind('.');
    return point == std::string_view::npos || point < File_Name_Start(path) ? std::string_view::npos : point;
}


// The prompt words of the input-file prompt, each the whole first word of the answer (a job
// file keytest or manganese is a file name). Returns true when the answer was one of them (the
// help has been shown); KEY, QUIT and EXIT end the program.
bool Prompt_Word(const std::string& answer) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string_view word = std::string_view(answer).substr(0, answer.find(' '));
    if (word == "HELP" || word == "MAN") {
        // The help words are the words after the first one.
        std::string rest = answer.substr(std::min(answer.size(), answer.find(' ')));
        int n = 0;
        NOMBRE_DE_COLONNES(rest, n);
        n = std::min(n, Keyword_Count);
        if (n >= 1) {
            std::size_t pos = 0;
            for (int i = 0; i < n; ++i) {
                pos = rest.find_first_not_of(' ', pos);
                const std::size_t end = rest.find(' ', pos);
                K.HELP_ARG[static_cast<std::size_t>(i)] = rest.substr(pos, end - pos).substr(0, 19);
                pos = end;
            }
            K.NB_HELP = n;
        }
        if (K.NB_HELP == Keyword_Count) WRITE_HEADER();
        HELP_ON_LINE();
        return true;
    }
    if (word == "KEY" || word == "KEYS") WRITE_KEYWORD_FILE();
    if (word == "QUIT" || word == "EXIT") STOP_PROGRAM(0);
    return false;
}

// Asks for the input file until an existing one is named. Returns false when a prompt word
// was answered (the step ends there). The end of the keyboard input ends the program.
bool Ask_Input_File(std::string& INPUT_FILE) {
    for (;;) {
        INPUT_FILE.clear();
        WRITE_INFO("");
        WRITE_INFO(" >> Enter input file (.LMK): ");
        std::string line;
        if (!READ_INPUT_LINE(line)) STOP_PROGRAM(0);
        const std::string typed(Trim_Blanks(line));
        if (typed.empty()) continue;
        if (Prompt_Word(U_CASE(typed))) return false;
        INPUT_FILE = typed;
        if (Extension_Point(INPUT_FILE) == std::string::npos) INPUT_FILE += ".lmk";
        bool exists = false;
        TEST_FILE_EXIST(INPUT_FILE, exists, "out");
        if (exists) return true;
    }
}

// The export-only settings: when one is on, the program ends after the exports of a CIF or
// SHELX input.
bool Export_Only() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    return s.create_ACE_ini || s.create_CEL_ini || s.create_LMK_ini || s.create_SCN_ini || s.create_CIF_PYMOL_ini ||
           s.create_PAT_PRF_ini || Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF;
}

bool Pattern_Export() { return Shared_State().SETTINGS_DATA.create_PAT_PRF || Shared_State().COMMAND_LINE_FLAGS.PAT_PRF_EXPORT; }

// The cell and pattern exporters name their files after the structure file of the flag and name
// set just before.
enum class Structure_Kind { Cif, Ins, Rcf };
void Name_Structure_File(Structure_Kind kind, const std::string& name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    switch (kind) {
        case Structure_Kind::Cif: K.KEYWORD_READ_CIF = true, K.CIF_FILE_NAME = name; break;
        case Structure_Kind::Ins: K.KEYWORD_READ_INS = true, K.INS_FILE_NAME = name; break;
        case Structure_Kind::Rcf: K.KEYWORD_READ_RCF = true, K.RCF_FILE_NAME = name; break;
    }
}

void Export_Cel_Ace(Structure_Kind kind, const std::string& name, bool cel_first) {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    auto cel = [&] {
        if (!s.create_CEL) return;
        Name_Structure_File(kind, name);
        Run_Action(A().CREATE_CEL_FROM_CIF, "CREATE_CEL_FROM_CIF");
    };
    auto ace = [&] {
        if (!s.create_ACE) return;
        Name_Structure_File(kind, name);
        Run_Action(A().CREATE_ACE_FROM_CIF, "CREATE_ACE_FROM_CIF");
    };
    if (cel_first) {
        cel();
        ace();
    } else {
        ace();
        cel();
    }
}

void Export_Pattern(Structure_Kind kind, const std::string& name) {
    if (!Pattern_Export()) return;
    Name_Structure_File(kind, name);
    Run_Action(A().CREATE_PAT_PRF, "CREATE_PAT_PRF");
}

void Read_Shelx_Input(const std::string& name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    K.INPUT_FILE_INS = true;
    if (!Open_Structure_File(INS_INPUT_UNIT, name)) return;
    Run_Action(A().READ_INS_INPUT_FILE, "READ_INS_INPUT_FILE", name, "ALL");
    (void)runtime::Close(INS_INPUT_UNIT);
    READ_INPUT_FILE_KEYWORDS(name);
    if (s.create_LMK) Run_Action(A().CREATE_LMK_FILE, "CREATE_LMK_FILE", name, K.EXTENSION);
    if (s.create_SCN) Run_Action(A().CREATE_SCN_FILE, "CREATE_SCN_FILE", name, K.EXTENSION);
    if (s.create_CIF_PYMOL) Run_Action(A().CREATE_CIF_PYMOL_FILE, "CREATE_CIF_PYMOL_FILE", name, K.EXTENSION);
    Export_Cel_Ace(Structure_Kind::Ins, name, true);
    Export_Pattern(Structure_Kind::Ins, name);
    if (Export_Only()) STOP_PROGRAM(0);
}

void Read_Rcf_Input(const std::string& name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    K.INPUT_FILE_RCF = true;
    if (!Open_Structure_File(RCF_INPUT_UNIT, name)) return;
    Run_Action(A().READ_RCF_INPUT_FILE, "READ_RCF_INPUT_FILE");
    (void)runtime::Close(RCF_INPUT_UNIT);
    if (s.create_LMK) Run_Action(A().CREATE_LMK_FILE, "CREATE_LMK_FILE", name, K.EXTENSION);
    if (s.create_SCN) Run_Action(A().CREATE_SCN_FILE, "CREATE_SCN_FILE", name, K.EXTENSION);
    Export_Cel_Ace(Structure_Kind::Rcf, name, true);
}

void Read_Cif_Input(const std::string& name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    if (!Open_Structure_File(CIF_INPUT_UNIT, name)) return;
    K.INPUT_FILE_CIF = true;
    CHECK_CIF_INPUT_FILE(name);
    Run_Action(A().READ_CIF_INPUT_FILE, "READ_CIF_INPUT_FILE", name, "?");
    Run_Action(A().READ_CIF_INPUT_FILE_TR, "READ_CIF_INPUT_FILE_TR", CIF_INPUT_UNIT, name);
    if (s.create_LMK) Run_Action(A().CREATE_LMK_FILE, "CREATE_LMK_FILE", name, K.EXTENSION);
    if (s.create_INS) Run_Action(A().CREATE_INS_FILE, "CREATE_INS_FILE", name, K.EXTENSION);
    if (s.create_SCN) Run_Action(A().CREATE_SCN_FILE, "CREATE_SCN_FILE", name, K.EXTENSION);
    if (s.create_CIF_PYMOL) Run_Action(A().CREATE_CIF_PYMOL_FILE, "CREATE_CIF_PYMOL_FILE", name, K.EXTENSION);
    Export_Cel_Ace(Structure_Kind::Cif, name, false);
    Export_Pattern(Structure_Kind::Cif, name);
    if (Export_Only()) STOP_PROGRAM(0);
}

// A keyword file read whole: its lines go to the two readers and are stored; the checks follow.
void Read_Keyword_File(const std::string& name) {
    if (!Open_For_Reading(KEYWORD_FILE_UNIT, name)) {
        Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = true;
        return;
    }
    Run_Action(A().READ_LMK_INPUT_FILE, "READ_LMK_INPUT_FILE", KEYWORD_FILE_UNIT);
    (void)runtime::Close(KEYWORD_FILE_UNIT);
    READ_INPUT_FILE_KEYWORDS(name);
}

}  // namespace

void READ_KEYWORDS_FROM_FILE(std::string_view name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_keywords_from_file");
    K.INPUT_FILE_FROM_ARG = false;
    const std::string given(Trim_Blanks(name));
    if (!given.empty()) {
        // The caller has tested that the file exists.
        K.INPUT_FILE = given;
        K.INPUT_FILE_FROM_ARG = true;
    } else if (!Ask_Input_File(K.INPUT_FILE)) {
        return;
    }
    const std::string INPUT_FILE = K.INPUT_FILE;
    const std::size_t point = Extension_Point(INPUT_FILE);
    K.EXTENSION = point == std::string::npos ? std::string() : L_CASE(INPUT_FILE.substr(point + 1));

    WRITE_INFO("");
    WRITE_INFO("  Input VERNADIN file: " + INPUT_FILE);
    WRITE_INFO("");

    if (Shared_State().SETTINGS_DATA.create_CIF_PYMOL) {
        K.PYMOL_CIF_FILE_NAME = point == std::string::npos ? INPUT_FILE + "_pml"
                                                           : INPUT_FILE.substr(0, point) + "_pml" + INPUT_FILE.substr(point);
    }

    const std::string kind = K.EXTENSION.substr(0, 3);
    if (kind == "ins" || kind == "res") {
        Read_Shelx_Input(INPUT_FILE);
    } else if (kind == "rcf") {
        Read_Rcf_Input(INPUT_FILE);
    } else if (kind == "cif") {
        Read_Cif_Input(INPUT_FILE);
    } else if (kind == "lmk" && K.INPUT_FILE_FROM_ARG) {
        K.INPUT_FILE_LMK = true;
        if (!Open_For_Reading(KEYWORD_FILE_UNIT, INPUT_FILE)) {
            Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = true;
            return;
        }
        INTERACTIVE_MODE("file");
        (void)runtime::Close(KEYWORD_FILE_UNIT);
    } else {
        if (kind == "lmk") K.INPUT_FILE_LMK = true;
        Read_Keyword_File(INPUT_FILE);
    }
}

// The lines of the input file went through both readers when the file was read (a SHELX file's
// lines never reach the command reader), so no second pass is made: a second pass would store
// the counted requests twice. What remains are the checks on what was read.
void READ_INPUT_FILE_KEYWORDS(std::string_view) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_input_file_KEYWORDS");
    if (!K.KEYWORD_BEAM && Content_Given(K))
        Run_Action(A().INCIDENT_BEAM, "INCIDENT_BEAM");
    if (K.KEYWORD_CHEM && (!K.KEYWORD_ZUNIT || K.Z_ASSUMED)) {
        WRITE_INFO("");
        WRITE_INFO("  >> ZUNIT keyword is missing ! ");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }
}

void CHECK_CIF_INPUT_FILE(std::string_view name) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "check_CIF_input_file");
    // An archive input: the file name (after the folders) is archive.cif.
    const std::string file(Trim_Blanks(name));
    if (L_CASE(file.substr(File_Name_Start(file))) == "archive.cif") K.KEYWORD_CREATE_CIF = true;
    if (!K.KEYWORD_CREATE_CIF) return;

    s.create_CIF_PYMOL = false;
    // The device reference of the CIF, by the first characters of the diffractometer's name.
    const std::string device = U_CASE(Trim_Blanks(s.DEVICE_diffractometer));
    if (device.starts_with("APEX"))
        K.KEYWORD_REF_APEX = true;
    else if (device.starts_with("X2S"))
        K.KEYWORD_REF_X2S = true;
    else if (device.starts_with("D8_VENTURE_CU"))
        K.KEYWORD_REF_D8_VENTURE_CU = true;
    else if (device.starts_with("D8_VENTURE_MO"))
        K.KEYWORD_REF_D8_VENTURE_MO = true;
    else if (device.starts_with("KCCD"))
        K.KEYWORD_REF_KCCD = true;

    // A structure read after another one goes on in the session's CIF output, whose header is
    // written: reopening it would lose the structures written before.
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    if (!c.ARG_CREATE_ARCHIVE && !c.ARG_ARCHIVE_CIF && Cif_Output_Header_Written()) return;
    // Only the CIF output is opened here: the archive files are written whole by the archive
    // writer, so no handle of this step truncates them.
    if (const std::string failure = Open_Cif_Output(); !failure.empty()) {
        WRITE_INFO("");
        WRITE_INFO(" Error opening vernadin.cif file (" + failure + "). Program will be stopped.");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }

    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "verif_CIF_character");
    DEF_ACCENTS();
    if (A().VERIF_CIF_CHARACTER) {
        for (std::string* text : {&s.USER_name, &s.USER_first_name, &s.USER_address, &s.USER_email, &s.USER_web})
            A().VERIF_CIF_CHARACTER(*text);
    } else {
        Report_Not_Available("VERIF_CIF_CHARACTER");
    }
    if (A().WRITE_CIF) {
        for (const std::string& line : K.CIF_TITLE_LINE) A().WRITE_CIF(CIF_OUTPUT_UNIT, line);
    } else {
        Report_Not_Available("WRITE_CIF");
    }
    Run_Action(A().WRITE_CIF_AUTHOR, "WRITE_CIF_AUTHOR", CIF_OUTPUT_UNIT);
    Note_Cif_Output_Header_Written();
}

void GET_P4P_FILE_NAME(std::string& name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_P4P_file_name");
    // The folder is listed by the operating system; the extension is matched in any case.
    name.clear();
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        const std::string file = entry.path().filename().string();
        const std::size_t point = Extension_Point(file);
        if (point != std::string::npos && L_CASE(file.substr(point)) == ".p4p" && !entry.is_directory(error))
            found.push_back(file);
    }
    if (found.size() == 1) name = found.front();
}

bool Open_For_Reading(int unit, const std::string& name) {
    (void)runtime::Close(unit);
    const auto resolved = runtime::Resolve_File_Name(name);
    // A file the session reads is one of its inputs: no output of the session replaces it,
    // whatever its name or a link makes of it.
    if (resolved && runtime::Open(unit, *resolved).ok()) {
        runtime::Add_Run_Input(*resolved);
        return true;
    }
    WRITE_INFO("");
    WRITE_INFO(" >>> " + name + " cannot be opened !");
    WRITE_INFO("");
    return false;
}

bool Open_Structure_File(int unit, const std::string& name) {
    if (Open_For_Reading(unit, name)) {
        // The structure read now brings its own cell: the cell texts an earlier CIF left go.
        Forget_Cif_Cell_Texts(Shared_State().CIF_PARAMETER);
        return true;
    }
    COUNT_FAILED_INPUT_FILE();
    return false;
}

}  // namespace Calculator
