#include "calculator/program/vernadin_program.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/analysis/analysis_actions.hpp"
#include "calculator/cif/cif_actions.hpp"
#include "calculator/documentation/documentation_actions.hpp"
#include "calculator/elements/elements_actions.hpp"
#include "calculator/export/export_actions.hpp"
#include "calculator/geometry/geometry_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_list.hpp"
#include "calculator/program/program_jobs.hpp"
#include "calculator/readers/readers_actions.hpp"
#include "calculator/reflections/reflections_actions.hpp"
#include "calculator/report/report_actions.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_information.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/symmetry_actions.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

constexpr int Max_Arguments = 9;

std::string Join(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += w;
    }
    return line;
}

int Word_Count(const std::string& line) {
    int n = 0;
    NOMBRE_DE_COLONNES(line, n);
    return n;
}

// The text between the first and the last double quote, when the name holds two.
std::string Unquoted(const std::string& name) {
    std::size_t first = name.find('"');
    std::size_t last = name.rfind('"');
    if (first != std::string::npos && last != first) return name.substr(first + 1, last - first - 1);
    return name;
}

// The start of the file-name part of a path (after its last "/" or "\").
std::size_t File_Name_Start(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The three characters after the last point of the file name; a name without a point has no
// extension (a job file "rawdata" is rawdata.lmk, not a RAW file).
std::string Extension_Of(const std::string& word) {
    std::size_t start = File_Name_Start(word);
    std::size_t point = word.rfind('.');
    if (point == std::string::npos || point < start) return {};
    return U_CASE(word.substr(point + 1, 3));
}

// A word with a point or a folder separator names a file: it is taken as the input file even
// when it begins like a switch or a command word ("debug.cif", "report_1.cif", "html/x.cif").
bool Names_A_File(std::string_view word) { return word.find_first_of("./\\") != std::string_view::npos; }

// The path without the extension after the last point of its file name.
std::string Without_Extension(const std::string& path) {
    std::size_t start = File_Name_Start(path);
    std::size_t point = path.rfind('.');
    return point == std::string::npos || point < start ? path : path.substr(0, point);
}

// The job file the main argument names: as typed (unquoted when it has an extension), or with
// ".lmk" added.
std::string Job_File_Name(const std::string& argument) {
    std::string name = argument;
    if (name.find('.') != std::string::npos) name = Unquoted(name);
    if (name.find('.', File_Name_Start(name)) == std::string::npos) name += ".lmk";
    return name;
}

runtime::Open_Options Write_Options(bool append) {
    runtime::Open_Options options;
    options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
    options.access = runtime::Access::Write;
    options.append = append;
    return options;
}

// The words of a text that may name a file: split at blanks, tabs, "=", "," and ";", without
// quotes.
void Add_Words(std::string_view text, std::vector<std::string>& words) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t=,;\"'", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t=,;\"'", start), text.size());
        words.emplace_back(text.substr(start, end - start));
        at = end;
    }
}

// The files the job names, which it reads when its keywords run: every word of the command line
// and, for a keyword job file, of each of its lines, taken as a file name as it stands or with
// any extension ("READ_INS x" reads x.INS; a CIF named x.cif brings x.hkl and x.res), found in
// the word's folder whatever the case of its letters.
std::vector<std::string> Files_Named_By_The_Job(const Command_Line& C) {
    std::vector<std::string> words;
    for (const std::string& argument : C.CMD_ARG) Add_Words(argument, words);
    if (!C.ARG_KEYWORD && !C.CMD_ARG.empty()) {
        const std::optional<std::string> job = runtime::Resolve_File_Name(Job_File_Name(C.CMD_ARG.front()));
        const std::string kind = job ? Extension_Of(*job) : std::string();
        const bool keywords = kind != "CIF" && kind != "INS" && kind != "RES" && kind != "RCF";
        std::error_code error;
        const int unit = runtime::Free_Unit();
        if (job && keywords && std::filesystem::is_regular_file(*job, error) && unit > 0 && runtime::Open(unit, *job).ok()) {
            std::string line;
            while (runtime::Read_Line(unit, line).ok()) Add_Words(line.substr(0, line.find('!')), words);
            (void)runtime::Close(unit);
        }
    }
    // per folder, the file names the words give as they stand and without their extension (lower
    // case)
    struct Folder_Names {
        std::set<std::string> whole, stems;
    };
    std::map<std::string, Folder_Names> folders;
    const auto add = [&folders](const std::string& word, std::size_t start, const std::string& stem) {
        if (stem.empty()) return;
        Folder_Names& names = folders[word.substr(0, start)];
        names.whole.insert(L_CASE(word.substr(start)));
        names.stems.insert(stem);
    };
    for (const std::string& word : words) {
        const std::size_t start = LTMD_Text_Utilities::File_Name_Start(word);
        add(word, start, L_CASE(std::string(LTMD_Text_Utilities::Without_Extension(word)).substr(start)));
        // a "\" is also a character of a name on this system: "a.b\m.cif" may be a file here
        if (word.find('\\') == std::string::npos) continue;
        const std::size_t slash = word.rfind('/'), own = slash == std::string::npos ? 0 : slash + 1;
        const std::size_t point = word.rfind('.');
        add(word, own, L_CASE(word.substr(own, point == std::string::npos || point <= own ? std::string::npos : point - own)));
    }
    std::vector<std::string> files;
    for (const auto& [folder, names] : folders) {
        const bool here = folder.empty() || folder == "./";
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string entry = it->path().filename().string();
            const std::string lower = L_CASE(entry);
            // the entry's name, or its name without each of its extensions; the log of the last
            // run, which the name vernadin.lmk (the keyboard's keyword file) brings, is the log
            bool named = names.whole.count(lower) > 0;
            if (!named && !(here && lower == "vernadin.log"))
                for (std::size_t dot = lower.find('.', 1); !named && dot != std::string::npos; dot = lower.find('.', dot + 1))
                    named = names.stems.count(lower.substr(0, dot)) > 0;
            std::error_code kind_error;
            if (named && it->is_regular_file(kind_error)) files.push_back(folder + entry);
        }
    }
    return files;
}

void Open_Log_Or_Stop(const std::vector<std::string>& named_files, runtime::Folder_Lock& log_lock) {
    // One session at a time writes the folder's log: a second one started meanwhile is refused
    // before the log is opened, instead of mixing its lines into the first one's.
    if (const std::string busy = log_lock.Take("vernadin.log"); !busy.empty()) {
        WRITE_INFO("");
        WRITE_INFO("  !! Problem opening vernadin.log file !!");
        WRITE_INFO("  !! " + busy + ": this session is refused, nothing is written !!");
        WRITE_INFO("  !! Program will be stopped. !!");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }
    (void)runtime::Close(LOG_UNIT);
    // The log is opened guarded against every file the job names besides the files it has read
    // already: a log that is one of them, through a symbolic or hard link, is refused.
    runtime::Run_Inputs named;
    for (const std::string& file : named_files) named.Add(file);
    if (const runtime::Io_Result opened = runtime::Open(LOG_UNIT, "vernadin.log", Write_Options(false)); !opened.ok()) {
        WRITE_INFO("");
        WRITE_INFO("  !! Problem opening vernadin.log file !!");
        WRITE_INFO("  !! " + opened.message + " !!");
        WRITE_INFO("  !! Program will be stopped. !!");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }
}

void Write_Debug_Line(const std::string& line) {
    if (runtime::Is_Connected(Shared_State().DEBUG.debug_unit)) (void)runtime::Write_Line(Shared_State().DEBUG.debug_unit, line);
}

// The switch words; records the positions (1-based) of the removable ones.
void Apply_Switch_Words(const std::vector<std::string>& args, std::vector<int>& removed) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = U_CASE(args[i]);
        const std::string& typed = args[i];
        const int position = static_cast<int>(i) + 1;
        bool remove = false;
        if ((word.size() >= 5 && word.starts_with("DEBUG") && !Names_A_File(word)) || word == "LOG") {
            Shared_State().DEBUG.Debug_mode = true;
            Shared_State().DEBUG.Debug_level_1 = true;
            remove = true;
        }
        if (word == "DEBUG_2") {
            Shared_State().DEBUG.Debug_mod_level_2 = true;
            remove = true;
        }
        if (word == "DEBUG_3") {
            Shared_State().DEBUG.Debug_mod_level_2 = true;
            Shared_State().DEBUG.Debug_mod_level_3 = true;
            remove = true;
        }
        if (word == "NO_OUT") K.ON_SCREEN = false, remove = true;
        if (word == "NO_HKL") {
            Shared_State().SETTINGS_DATA.Include_HKL_file = false;
            K.NO_HKL = 1;
            remove = true;
        }
        if (word == "CIFDEP") L.ARG_CIFDEP = true, remove = true;
        if (word == "ACTA") L.ARG_ACTA = true, remove = true;
        if (word == "PYMOL") Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true, remove = true;
        if (word == "NO_SQUEEZE" || word == "NO_SQZ") Shared_State().SETTINGS_DATA.include_SQUEEZE = false, remove = true;
        if (word.starts_with("RAW=")) {
            K.RAW_FILE_NAME = typed.substr(4);
            L.ARG_RAW = true;
        }
        if (word.starts_with("HKL=")) L.ARG_HKL_FILE_NAME = typed.substr(4);
        if (word.starts_with("P4P=")) {
            K.P4P_FILE_NAME = typed.substr(4);
            K.KEYWORD_P4P = true;
        }
        if (word.size() >= 3 && word.starts_with("PAT") && !Names_A_File(word)) {
            L.PAT_PRF_EXPORT = true;
            L.ARG_CREATE_PAT_PRF = true;
            if (word == "PAT_X") Shared_State().SETTINGS_DATA.pdp_beam = "x-rays";
            if (word == "PAT_N") Shared_State().SETTINGS_DATA.pdp_beam = "neutrons";
        }
        if (remove) removed.push_back(position);
    }
}

// The main-argument table; sets ARG_KEYWORD when the main argument is a command word.
void Apply_Main_Argument(Command_Line& C) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    const std::string& A = C.INPUT_ARG;
    const std::string& typed = C.CMD_ARG.front();
    C.ARG_KEYWORD = true;
    const bool file_name = Names_A_File(A);
    if (A == "HELP" || A == "MAN") {
        K.KEYWORD_MAN = true;
        if (C.CMD_LINE.size() > 4) {
            const std::string rest = U_CASE(C.CMD_LINE.substr(4));
            const int n = std::min(Word_Count(rest), Keyword_Count);
            if (n >= 1) {
                std::vector<std::string> words(static_cast<std::size_t>(n));
                std::size_t pos = 0;
                for (int i = 0; i < n; ++i) {
                    pos = rest.find_first_not_of(' ', pos);
                    std::size_t end = rest.find(' ', pos);
                    words[static_cast<std::size_t>(i)] = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos).substr(0, 19);
                    pos = end;
                }
                for (int i = 0; i < n; ++i) K.HELP_ARG[static_cast<std::size_t>(i)] = words[static_cast<std::size_t>(i)];
                K.NB_HELP = n;
            }
        }
    } else if (!file_name && (A.starts_with("HTML") || A.starts_with("HTM_BROWSE"))) {
        K.KEYWORD_MAN_HTML = true;
        if (A.starts_with("HTML_BROWSE") || A.starts_with("HTM_BROWSE")) L.MAN_HTML_BROWSE = true;
    } else if (A == "NEWS") {
        L.ARG_NEWS = true;
    } else if (A == "KEY" || A == "KEYS") {
        K.KEYWORD_LIST_KEYS = true;
    } else if (A == "CLA") {
        L.ARG_CLA = true;
    } else if (A == "P4P") {
        K.KEYWORD_P4P = true;
        K.P4P_FILE_NAME.clear();
    } else if (Extension_Of(A) == "P4P") {
        K.KEYWORD_P4P = true;
        if (K.P4P_FILE_NAME.empty()) K.P4P_FILE_NAME = Unquoted(typed);
    } else if (Extension_Of(A) == "RAW") {
        L.ARG_RAW = true;
        K.RAW_FILE_NAME = Unquoted(typed);
    } else if (!file_name && A.starts_with("REPORT")) {
        K.KEYWORD_CREATE_REPORT = true;
        L.REPORT_HTML = true;
        L.REPORT_LONG = L.REPORT_TXT = L.REPORT_LATEX = false;
        if (A.starts_with("REPORT_LONG")) L.REPORT_LONG = true;
        if (A.starts_with("REPORT_TEX") && !A.starts_with("REPORT_TEXT")) {
            L.REPORT_LONG = L.REPORT_TXT = true;
            L.REPORT_HTML = false;
        }
        if (A.starts_with("REPORT_TXT") || A.starts_with("REPORT_TEXT")) {
            L.REPORT_LONG = L.REPORT_TXT = true;
            L.REPORT_HTML = false;
        }
        if (A.starts_with("REPORT_LATEX")) {
            L.REPORT_LONG = L.REPORT_LATEX = true;
            L.REPORT_HTML = false;
        }
        L.REPORT_CIF_FILE_NAME = "archive.cif";
        // The CIF is the second argument as typed and whole: a path keeps its folders (never cut
        // at a "/"), its case, its commas; quotes around it are dropped.
        if (C.NB_ARG >= 2 && C.CMD_ARG.size() >= 2) {
            std::string item(LTMD_Text_Utilities::Trim_Blanks(C.CMD_ARG[1]));
            if (item.size() >= 2 && (item.front() == '"' || item.front() == '\'') && item.back() == item.front())
                item = item.substr(1, item.size() - 2);
            if (!item.empty()) L.REPORT_CIF_FILE_NAME = item;
        }
    } else if (A.starts_with("ARCHIVE.CIF")) {
        L.ARG_ARCHIVE_CIF = true;
        C.input_file = typed;
        K.ARCHIVE_CIF = typed;
        L.REPORT_CIF_FILE_NAME = typed;
    } else if (!file_name && A.starts_with("CREATE_ARCHIVE")) {
        L.ARG_CREATE_ARCHIVE = true;
        K.NB_INPUT_CIF_FILES = 0;
        auto add = [&](const std::string& name) {
            if (K.NB_INPUT_CIF_FILES < static_cast<int>(K.INPUT_CIF_FILE.size()))
                K.INPUT_CIF_FILE[static_cast<std::size_t>(K.NB_INPUT_CIF_FILES++)] = name;
        };
        if (C.CMD_ARG.size() < 2 || C.NB_ARG < 2) {
            add("job.cif");
            add("import.cif");
        } else {
            for (int i = 2; i <= C.NB_ARG && i <= static_cast<int>(C.CMD_ARG.size()); ++i)
                add(Without_Extension(C.CMD_ARG[static_cast<std::size_t>(i - 1)]) + ".cif");
            if (K.NB_INPUT_CIF_FILES == 1) add("import.cif");
        }
    } else if (!file_name && (A.starts_with("SOLVE_TO_INS") || A.starts_with("CREATE_INS"))) {
        L.ARG_SOLVE_TO_INS = true;
        L.ARG_ANIS = C.NB_ARG >= 2 && C.CMD_ARG.size() >= 2 && U_CASE(C.CMD_ARG[1]).starts_with("ANIS");
    } else {
        C.ARG_KEYWORD = false;
    }
}

// The help-file jobs of the command line; each ends the program.
void Run_Help_File_Jobs() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    auto to_file = [](const char* name) {
        (void)runtime::Close(LOG_UNIT);
        (void)runtime::Open(LOG_UNIT, name, Write_Options(false));
    };
    if (K.KEYWORD_MAN) {
        to_file("vernadin_manual.txt");
        WRITE_VERNADIN_TITLE();
        WRITE_HELP();
        STOP_PROGRAM(0);
    }
    if (K.KEYWORD_LIST_KEYS) {
        to_file("vernadin_keys.txt");
        WRITE_VERNADIN_TITLE();
        WRITE_KEYWORD();
        STOP_PROGRAM(0);
    }
    if (K.KEYWORD_MAN_HTML) {
        WRITE_VERNADIN_TITLE();
        WRITE_VERNADIN_HTML();
        STOP_PROGRAM(0);
    }
    if (L.ARG_CLA) {
        to_file("VERNADIN_cla.txt");
        WRITE_VERNADIN_TITLE();
        WRITE_INFO("");
        WRITE_INFO(" >>> List of VERNADIN commands line arguments :");
        WRITE_INFO("     -----------------------------------------");
        WRITE_INFO("");
        WRITE_VERNADIN_CLA();
        WRITE_INFO("");
        WRITE_INFO("VERNADIN commands line arguments are stored in the VERNADIN_cla.txt file.");
        WRITE_INFO("");
        STOP_PROGRAM(0);
    }
    if (L.ARG_NEWS) {
        to_file("vernadin_news.txt");
        WRITE_VERNADIN_TITLE();
        WRITE_VERNADIN_NEWS("text");
        WRITE_INFO("");
        WRITE_INFO("VERNADIN news are stored in the vernadin_news.txt file.");
        WRITE_INFO("");
        STOP_PROGRAM(0);
    }
}

void Run_One_Shot_Jobs(Command_Line& C) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    if (K.KEYWORD_P4P) {
        if (!P4P_IMPORT_JOB()) STOP_PROGRAM(1);
        STOP_PROGRAM(0);
    }
    if (L.ARG_RAW) {
        ALLOCATE_HKL_ARRAYS();
        RAW_CONVERSION_JOB();
        STOP_PROGRAM(0);
    }
    if (K.KEYWORD_CREATE_REPORT) {
        CREATE_STRUCTURAL_REPORT();
        END_OF_PROGRAM();
    }
    if (L.ARG_SOLVE_TO_INS) {
        CREATE_INS_FROM_SOLVE();
        END_OF_PROGRAM();
    }
    if (L.ARG_ARCHIVE_CIF) {
        READ_KEYWORDS_FROM_FILE(C.input_file);
        RUN_KEYWORDS();
        READ_AND_MODIF_ARCHIVE(11);
        END_OF_PROGRAM();
    }
    if (L.ARG_CREATE_ARCHIVE) {
        READ_CIF_AND_CREATE_ARCHIVE();
        END_OF_PROGRAM();
    }
}

[[noreturn]] void Run_Command_Line(const std::vector<std::string>& arguments, runtime::Folder_Lock& log_lock) {
    Command_Line& C = Shared_State().COMMAND_LINE;
    Install_Keyword_Services();
    Install_Geometry_Actions();
    Install_Symmetry_Actions();
    Install_Reader_Actions();
    Install_Cif_Actions();
    Install_Documentation_Actions();
    Install_Element_Actions();
    Install_Reflection_Actions();
    Install_Analysis_Actions();
    Install_Export_Actions();
    Install_Report_Actions();
    // 1. Tables and start-up values.
    DEF_TRANSFORMATION_MATRIX();
    VERNADIN_INIT();
    // 2.-3. The arguments.
    C = Command_Line{};
    Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
    C.NB_ARG = static_cast<int>(arguments.size());
    if (C.NB_ARG > Max_Arguments) {
        WRITE_INFO("");
        WRITE_INFO(" Number of arguments in the command line too large (max. = 10) !");
        WRITE_INFO(" Program will be stopped.");
        WRITE_INFO("");
        std::string answer;
        (void)Read_Keyboard_Record(answer);  // waits for Enter; the end of input does not hold it up
        STOP_PROGRAM(1);
    }
    // 4. Arguments as typed, joined.
    for (const std::string& a : arguments) C.CMD_ARG.push_back(a.substr(0, 256));
    C.CMD_LINE = Join(C.CMD_ARG).substr(0, 256);
    C.LEN_CMD_LINE = static_cast<int>(C.CMD_LINE.size());
    // 5. Switch words.
    std::vector<int> removed;
    Apply_Switch_Words(C.CMD_ARG, removed);
    // 6. Debug file.
    if (Shared_State().DEBUG.Debug_mode) {
        OPEN_DEBUG_FILE();
        Write_Debug_Line(" COMMAND LINE : " + C.CMD_LINE);
        for (std::size_t i = 0; i < C.CMD_ARG.size(); ++i)
            Write_Debug_Line("   . arg_" + std::to_string(i + 1) + " : " + C.CMD_ARG[i]);
        Write_Debug_Line("");
    }
    // 7.-8. The command line without the removable switch words.
    if (!removed.empty()) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < C.CMD_ARG.size(); ++i)
            if (std::find(removed.begin(), removed.end(), static_cast<int>(i) + 1) == removed.end())
                kept.push_back(C.CMD_ARG[i]);
        C.CMD_LINE = Join(kept).substr(0, 256);
        C.LEN_CMD_LINE = static_cast<int>(C.CMD_LINE.size());
        C.NB_ARG = Word_Count(C.CMD_LINE);
        if (Shared_State().DEBUG.Debug_mode) Write_Debug_Line(" NEW COMMAND LINE : " + C.CMD_LINE);
        // The main argument is the first word as typed; the positional arguments keep their
        // typed places.
    }
    // 9. Settings file.
    READ_VERNADIN_INI();
    // 10. Main argument.
    if (C.LEN_CMD_LINE != 0) {
        C.INPUT_ARG = U_CASE(C.CMD_ARG.front());
        Apply_Main_Argument(C);
    }
    // The job file is an input of the run: the log (or any other output) never replaces it,
    // whatever its name or a link makes of it.
    if (C.LEN_CMD_LINE != 0 && !C.ARG_KEYWORD)
        if (const std::optional<std::string> job = runtime::Resolve_File_Name(Job_File_Name(C.CMD_ARG.front())))
            runtime::Add_Run_Input(*job);
    // 11. The log, unless a help-file job connects it to its own file.
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    const std::vector<std::string> named_files = Files_Named_By_The_Job(C);
    if (C.LEN_CMD_LINE == 0 || !(K.KEYWORD_MAN || K.KEYWORD_LIST_KEYS || K.KEYWORD_MAN_HTML || L.ARG_NEWS))
        Open_Log_Or_Stop(named_files, log_lock);
    // 12. The input file, by its name as typed.
    std::string missing_job;
    if (C.LEN_CMD_LINE != 0 && !C.ARG_KEYWORD) {
        std::string name = Job_File_Name(C.CMD_ARG.front());
        bool exists = false;
        TEST_FILE_EXIST(name, exists, "out");
        if (!exists) {
            missing_job = name;
            name.clear();
        }
        C.input_file = name;
    }
    // 13. The arguments into the new log.
    if (C.NB_ARG != 0) {
        Open_Log_Or_Stop(named_files, log_lock);
        WRITE_INFO("");
        WRITE_INFO("  . VERNADIN arguments : " + C.CMD_LINE);
        WRITE_INFO("");
    }
    // 14. Help-file jobs.
    Run_Help_File_Jobs();
    // 15. Title.
    WRITE_VERNADIN_TITLE();
    // 16. One-shot jobs.
    Run_One_Shot_Jobs(C);
    // 17. Input file. A job file that is not there is the end of the job when nobody can be asked
    // for another one (standard input is a file, a pipe or nothing).
    if (!missing_job.empty()) {
        if (!runtime::Standard_Input_Is_Terminal()) {
            WRITE_INFO("");
            WRITE_INFO(" >>> The job file " + missing_job + " does not exist: nothing has been run.");
            WRITE_INFO("");
            STOP_PROGRAM(1);
        }
    }
    if (!C.INPUT_ARG.empty()) {
        READ_KEYWORDS_FROM_FILE(C.input_file);
        // A keyword file read whole (an extension other than .lmk, whose lines run one by one,
        // and than those of the structure files) stores its requests while it is read: they run
        // afterwards, as at menu choice 2, instead of being dropped without a word.
        const std::string kind = Shared_State().KEYWORD_FLAGS.EXTENSION.substr(0, 3);
        const bool read_whole = kind != "lmk" && kind != "ins" && kind != "res" && kind != "rcf" && kind != "cif";
        if (read_whole && !Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED) RUN_KEYWORDS();
        END_OF_PROGRAM();
    }
    // 18. Main menu.
    MAIN_MENU();
}

void Close_All_Units() {
    for (int unit = 1; unit <= 499; ++unit)
        if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);
    std::cout.flush();
}

}  // namespace

int Run_Vernadin(const std::vector<std::string>& arguments) {
    // The files the run reads, which none of its outputs replaces.
    const runtime::Run_Inputs inputs;
    // A line over its limit in a file the job reads ends the program with status 1, naming the
    // file and the line.
    const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) {
        WRITE_INFO_FRAMED(" >>> " + text);
        STOP_PROGRAM(1);
    });
    // The lock of the folder's log, held to the end of the session.
    runtime::Folder_Lock log_lock;
    try {
        Run_Command_Line(arguments, log_lock);
    } catch (const Calculator_Stop& stop) {
        // A job that ended normally after a failed file or keyword line still failed. The archive
        // job decides its own status: it writes its archive whole from the files' text (an input
        // file whose structure cannot be read is told and copied as it stands) or none at all.
        const Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
        const bool failed = stop.status == 0 && !L.ARG_CREATE_ARCHIVE &&
                            (L.JOB_FILE_FAILED || L.FAILED_JOB_LINES > 0 || L.FAILED_INPUT_FILES > 0 ||
                             L.REFUSED_CALCULATIONS > 0);
        auto tell = [failed](int count, const char* one, const char* many, const char* what) {
            if (!failed || count <= 0) return;
            WRITE_INFO_FRAMED(" >>> " + std::to_string(count) + (count == 1 ? one : many) + " of the job " + what +
                              " (see above): the job ends with status 1.");
        };
        tell(L.FAILED_JOB_LINES, " keyword line", " keyword lines", "could not be read");
        tell(L.FAILED_INPUT_FILES, " input file", " input files", "could not be read");
        tell(L.REFUSED_CALCULATIONS, " calculation", " calculations", "could not be made");
        Close_All_Units();
        return failed ? 1 : stop.status;
    }
}

int Run_Vernadin(const std::vector<std::string>& arguments, Calculator_State& state) {
    const runtime::Record_Scope<Calculator_State> installed(state);
    return Run_Vernadin(arguments);
}

}  // namespace Calculator
