// Outside programs, documents and web pages started from the root window's commands, and the
// runs whose profile file comes back into the main window.
#include "plotter/shell/outside_programs.hpp"

#include "plotter/exports/pair_distribution_job.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using LTMD_Messages::Show_Error_Box;

// The indexing program ITO15 reads its input under this name in its working folder.
constexpr std::string_view Ito_Input_Name = "ito_inp.dat";
constexpr std::string_view Editor_Title = "Curvello text editor";
constexpr int Editor_Width = 600;
constexpr int Editor_Height = 400;
constexpr std::string_view Run_Load_Failed = "Error loading PRF file ...";

// The suite's programs that the plotter starts under other names than they are installed.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Installed_Names{{
    {"gnexalo", "nexalogui"},
    {"gmodalis", "modalis"},
    {"Numfetch", "numfetch"},
}};

enum class Wait { No, Yes };

// The row of a command table, or none.
template <typename Row, std::size_t N>
const Row* Find_Row(const std::array<Row, N>& rows, int command) {
    const auto row = std::find_if(rows.begin(), rows.end(), [command](const Row& r) { return r.command == command; });
    return row == rows.end() ? nullptr : &*row;
}

// ---- building the argument vectors -------------------------------------------------------

// A suite program: the installation folder and the program's installed name. Without an
// installation folder the name alone, which the launcher looks for beside the running
// program and on the search path (a path from the filesystem's root would name nothing).
// A program set by its full path (the preferences' "Select..." chooser stores one) is started
// from that path as it is.
std::string Suite_Program(std::string_view executable) {
    for (const auto& [from, to] : Installed_Names) Gui::Map_Program_Name(std::string(from), std::string(to));
    const std::string name = std::string(Trim_Blanks_And_Tabs(executable));
    if (name.empty()) return {};
    if (fs::path(name).is_absolute()) return name;
    const std::string installed = Gui::Mapped_Program_Name(name);
    const std::string folder = std::string(Trim_Blanks_And_Tabs(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path));
    return folder.empty() ? installed : Join_Setting_Path(folder, Shared_State().Path_Separator, installed);
}

// A blank argument is no argument; any other is one argument, blanks and all.
void Add_Argument(Arguments& arguments, std::string_view argument) {
    std::string text = std::string(Trim_Blanks_And_Tabs(argument));
    if (!text.empty()) arguments.push_back(std::move(text));
}

// A console program runs behind the console prefix's words ("xterm -e"); no prefix, alone.
Arguments Console_Form(const Arguments& program) {
    Arguments arguments = Shared_State().Plot_Preferences.Environment_Preferences.Console_Prefix.Words;
    arguments.insert(arguments.end(), program.begin(), program.end());
    return arguments;
}

// The words of one of the user's program settings; nothing, after a box that says so, when
// the setting is blank.
std::optional<Arguments> Setting_Words(const Program_Command& setting, std::string_view role) {
    if (setting.Words.empty()) {
        Show_Error_Box("No program is set for the " + std::string(role) + ".");
        return std::nullopt;
    }
    return setting.Words;
}

// The file beside the current control file whose name replaces the control file's extension
// by the ending ("1.scn", ".lmk", ".inp"): its name as it is on disk, blank when there is no
// control file, its name has no ".", or no such file exists.
std::string Companion_File(std::string_view ending) {
    const std::string control = std::string(Trim_Blanks_And_Tabs(Shared_State().Current_Control_File));
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(control);
    if (control.empty() || dot == std::string::npos) return {};
    const std::optional<std::string> found = runtime::Resolve_File_Name(control.substr(0, dot) + std::string(ending));
    return found ? *found : std::string();
}

// ---- starting ----------------------------------------------------------------------------

// Starts the program in the folder (blank: the plotter's current one). A start that fails
// shows the launcher's reason; a waited program that ends with an error status says so.
void Start(const Arguments& arguments, Wait wait, const std::string& folder = {}) {
    Gui::Launch_Options options;
    options.working_folder = folder;
    if (wait == Wait::No) {
        const std::string problem = Gui::Launch(arguments, options);
        if (!problem.empty()) Show_Error_Box(problem);
        return;
    }
    const Gui::Launch_Result result = Gui::Launch_And_Wait(arguments, options);
    if (!result.message.empty())
        Show_Error_Box(result.message);
    else if (result.exit_code != 0)
        Show_Error_Box(arguments.front() + " ended with exit status " + std::to_string(result.exit_code));
}

// The file of a confirmed open dialog, made absolute, and its folder, which becomes the
// current one (and so the folder the plotter remembers at exit).
struct Chosen_File {
    std::string file, folder;
};
std::optional<Chosen_File> Choose_File(std::string_view filter, std::string_view title) {
    const std::string chosen = Gui::Open_File_Dialog(std::string(title), std::string(filter));
    if (Trim_Blanks_And_Tabs(chosen).empty()) return std::nullopt;
    std::error_code error;
    fs::path path = fs::absolute(chosen, error);
    if (error) path = chosen;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) fs::current_path(folder, error);  // a folder that is gone leaves the current one
    return Chosen_File{path.string(), folder.string()};
}

// Copies the file to ITO15's input name in the folder, whole: a temporary copy renamed over
// any earlier input. False, after a box that says why, when the copy could not be made, so that
// the program never runs on an older input.
bool Copy_To_Ito_Input(const std::string& source, const std::string& folder) {
    const fs::path target = fs::path(folder.empty() ? std::string(".") : folder) / Ito_Input_Name;
    const std::string failure = Trim_Blanks_And_Tabs(source).empty()
                                    ? std::make_error_code(std::errc::no_such_file_or_directory).message()
                                    : runtime::Copy_File_Whole(source, target.string());
    if (failure.empty()) return true;
    Show_Error_Box("The file " + source + " cannot be copied to " + target.string() + ": " + failure);
    return false;
}

// "Yes" to a question whose default answer is "No".
bool Answered_Yes(std::string_view question, std::string_view title) {
    return Gui::Message_Box(std::string(title), std::string(question), Kit_Box_Buttons(Box_Yes_No),
                            Kit_Box_Icon(Icon_Question), 2) == Answer_Yes;
}

// ---- the suite's programs ----------------------------------------------------------------

// Commands that start a suite program on the current control file or its companion file.
struct Suite_Row {
    int command;
    const std::string* executable;
    enum { Control_File, Companion, Alone } argument;
    std::string_view ending;
};
const std::array<Suite_Row, 5> Suite_Rows{{
    {40117, &Shared_State().Rcf_Editor_Exe, Suite_Row::Control_File, {}},
    {40108, &Shared_State().Structure_Viewer_Exe, Suite_Row::Companion, "1.scn"},
    {40129, &Shared_State().Bond_Valence_Gui_Exe, Suite_Row::Companion, ".lmk"},
    {40134, &Shared_State().Map_Viewer_Exe, Suite_Row::Companion, ".inp"},
    {40142, &Shared_State().Representation_Gui_Exe, Suite_Row::Alone, {}},
}};

void Run_Suite_Program(const Suite_Row& row) {
    Arguments arguments{Suite_Program(*row.executable)};
    if (row.argument == Suite_Row::Control_File) Add_Argument(arguments, Shared_State().Current_Control_File);
    if (row.argument == Suite_Row::Companion) Add_Argument(arguments, Companion_File(row.ending));
    Start(arguments, Wait::No);
}

// Commands that choose a file first, then start a program on it.
struct Chosen_Row {
    int command;
    std::string_view filter, title;
    const std::string* executable;
    enum { Direct, Console, Console_Fil, Ito } form;
};
const std::array<Chosen_Row, 5> Chosen_Rows{{
    {40178, "Select Kvescan file (*.sat)|*.sat;*.lmk|", "Run KVESCAN program", &Shared_State().Kvector_Search_Exe, Chosen_Row::Console},
    {40197, "Select Numfetch file (*.inp)|*.inp|", "Run Numfetch program", &Shared_State().Data_Retrieval_Exe, Chosen_Row::Console_Fil},
    {40188, "Select DICVOL06 file (*.dic)|*.dic;*.dic04;*.dic06|", "Run DICVOL06 program", &Shared_State().Dicvol_Exe,
     Chosen_Row::Direct},
    {40192, "Select ITO15 file (*.ito)|*.ito|", "Run ITO15 program", &Shared_State().Ito_Exe, Chosen_Row::Ito},
    {40193, "Select TREOR90 file (*.inp)|*.inp|", "Run TREOR90 program", &Shared_State().Treor_Exe, Chosen_Row::Direct},
}};

void Run_On_Chosen_File(const Chosen_Row& row) {
    const std::optional<Chosen_File> chosen = Choose_File(row.filter, row.title);
    if (!chosen) return;
    Arguments arguments{Suite_Program(*row.executable)};
    switch (row.form) {
        case Chosen_Row::Direct: arguments.push_back(chosen->file); break;
        case Chosen_Row::Console:
            arguments.push_back(chosen->file);
            arguments = Console_Form(arguments);
            break;
        case Chosen_Row::Console_Fil:
            arguments.insert(arguments.end(), {"-fil", chosen->file});
            arguments = Console_Form(arguments);
            break;
        case Chosen_Row::Ito:
            if (!Copy_To_Ito_Input(chosen->file, chosen->folder)) return;
            arguments.emplace_back(Ito_Input_Name);
            break;
    }
    Start(arguments, Wait::No, chosen->folder);
}

// ---- save the peak list and run ----------------------------------------------------------

struct Save_Run_Row {
    int command;
    std::string_view keyword, question, title;
    const std::string* executable;
    enum { Bare, Ito, Console } form;  // the indexing programs start by their bare name
    Wait wait;
};
const std::array<Save_Run_Row, 4> Save_Run_Rows{{
    {40098, "DicvolFormat", "Do you want to run DICVOL06?", "Running DICVOL06", &Shared_State().Dicvol_Exe, Save_Run_Row::Bare,
     Wait::Yes},
    {40160, "ItoFormat", "Do you want to run ITO15?", "Running ITO15", &Shared_State().Ito_Exe, Save_Run_Row::Ito, Wait::Yes},
    {40191, "TreorFormat", "Do you want to run TREOR90?", "Running TREOR90", &Shared_State().Treor_Exe, Save_Run_Row::Bare,
     Wait::Yes},
    {40177, "kvescanFormat", "Do you want to run Kvescan?", "Running Kvescan", &Shared_State().Kvector_Search_Exe,
     Save_Run_Row::Console, Wait::No},
}};

void Save_Peaks_And_Run(const Save_Run_Row& row) {
    bool status = true;
    std::string message, saved;
    Save_Peaks_File(row.keyword, status, message, &saved);
    if (status) {
        Standard_Report(status, message);
        return;
    }
    Run_On_Saved_Peaks(row.command, saved);
}

// ---- runs that bring a profile back ------------------------------------------------------

void Run_Refinement() {
    bool status = true;
    Reset_Main_Window_State();
    Run_Refinement_On_Rcf(status);
    Show_Run_Profile(status);
}

void Run_Pair_Distribution(const std::string& job_file) {
    bool status = true;
    Reset_Main_Window_State();
    Load_Prf_Of_Code(job_file, status);
    Show_Run_Profile(status);
}

void Run_Sequential_Refinement() {
    Arguments words;
    bool status = true;
    std::string message;
    Select_Rcf_And_Temperature_Files(words, status, message);
    if (status) {
        Standard_Report(status, message);
        return;
    }
    // The dialog gives one argument per word ("cyc", the code, the data code, the numbers and
    // switches), so a control file in a folder with blanks stays one argument.
    Arguments arguments{Suite_Program(Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe)};
    arguments.insert(arguments.end(), words.begin(), words.end());
    Start(arguments, Wait::Yes);
}

// ---- text editor -------------------------------------------------------------------------

std::string File_Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

// The built-in editor's window on the document (a new document when it is blank), or the
// user's editor started on it.
void Edit_Document(std::string_view document) {
    const auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
    const std::string file = std::string(Trim_Blanks_And_Tabs(document));
    if (environment.Use_Internal_Editor) {
        Shared_State().Editor_Window = Gui::Create_Text_Pane(std::string(Editor_Title), {0, 0, Editor_Width, Editor_Height});
        if (!file.empty()) Gui::Set_Pane_Text(Shared_State().Editor_Window, File_Text(file));
        return;
    }
    std::optional<Arguments> arguments = Setting_Words(environment.Editor_Program, "text editor");
    if (!arguments) return;
    Add_Argument(*arguments, file);
    Start(*arguments, Wait::No);
}

// ---- documents, web pages and the system's tools -----------------------------------------

const Program_Command& Editor_Setting() { return Shared_State().Plot_Preferences.Environment_Preferences.Editor_Program; }
const Program_Command& Browser_Setting() { return Shared_State().Plot_Preferences.Environment_Preferences.Browser_Program; }
const Program_Command& Pdf_Reader_Setting() { return Shared_State().Plot_Preferences.Environment_Preferences.Pdf_Reader_Program; }
const Program_Command& Terminal_Setting() { return Shared_State().Terminal_Program; }
const Program_Command& Explorer_Setting() { return Shared_State().Explorer_Program; }

// A document of the installation's "docs" folder, opened by a program setting; where the
// installation has no such file (or for the web entries: the suite has no web site), the
// page the build rendered from the suite's document, in the desktop's browser.
struct Document_Row {
    int command;
    const Program_Command& (*setting)();
    std::string_view role;
    std::string_view document;  // in the docs folder; blank for a web entry
    std::string_view shipped;   // the suite's document in the sources
};
constexpr std::string_view Suite_Page = "README.md";
constexpr std::string_view Refinement_Page = "refinement/README.md";
constexpr std::string_view Scenexa_Page = "viewers/structure3d/README.md";
const std::array<Document_Row, 10> Document_Rows{{
    {40082, Editor_Setting, "text editor", "refinora.ins", Refinement_Page},
    {40085, Pdf_Reader_Setting, "PDF reader", "Refinora_Manual.pdf", Suite_Page},
    {40084, Browser_Setting, "web navigator", "rfb_frame.htm", Suite_Page},
    {40086, Pdf_Reader_Setting, "PDF reader", "Manual_Scenexa.pdf", Scenexa_Page},
    {40076, Editor_Setting, "text editor", "curvello-2006_news.txt", Plotter_Document},
    {40121, Editor_Setting, "text editor", "refx.inf", Refinement_Page},
    {40156, Browser_Setting, "web navigator", "Refinora_News.htm", Suite_Page},
    {40130, Browser_Setting, "web navigator", {}, Plotter_Document},
    {40079, Browser_Setting, "web navigator", {}, Suite_Page},
    {40080, Browser_Setting, "web navigator", {}, Plotter_Document},
}};

void Open_Document(const Document_Row& row) {
    const std::string folder = std::string(Trim_Blanks_And_Tabs(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path));
    const std::string path = folder.empty() || row.document.empty()
                                 ? std::string()
                                 : Join_Setting_Path(Join_Setting_Path(folder, Shared_State().Path_Separator, "docs"), Shared_State().Path_Separator,
                                                     row.document);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) {
        Gui::Open_Help_Or_Document({}, row.shipped);
        return;
    }
    std::optional<Arguments> arguments = Setting_Words(row.setting(), row.role);
    if (!arguments) return;
    arguments->push_back(path);
    Start(*arguments, Wait::No);
}

void Start_System_Tool(const Program_Command& setting, std::string_view role) {
    const std::optional<Arguments> arguments = Setting_Words(setting, role);
    if (arguments) Start(*arguments, Wait::No);
}

}  // namespace

void Show_Run_Profile(bool status) {
    // A run that says it read a profile but left the store empty has nothing to show either.
    if (status || Shared_State().nperfiles < 1) {
        Show_Error_Box(Run_Load_Failed);
    } else {
        Set_Mode_Single();
        Shared_State().Prf_Loaded = true;
        Shared_State().Xspace_Status = -1;
        Shared_State().Xspace_Message.clear();
        Match_Profile_Xspace(Shared_State().Profile_Data[0], Shared_State().Profile_Files[0], Shared_State().Xspace_Status, Shared_State().Xspace_Message, Status_Message_Width);
        if (Shared_State().Xspace_Status % 2 != 0) {
            Show_Error_Box(std::string(Trim_Right(Shared_State().Xspace_Message)));
            Reset_Main_Window_State();
            Shared_State().Prf_Loaded = false;
        }
    }
    Plot_ReMake();
}

void Run_On_Saved_Peaks(int command, std::string_view saved_file) {
    const Save_Run_Row* row = Find_Row(Save_Run_Rows, command);
    if (row == nullptr || !Answered_Yes(row->question, row->title)) return;
    const std::string file = std::string(Trim_Blanks_And_Tabs(saved_file));
    // The program works beside the peak list it reads.
    const std::string folder = fs::path(file).parent_path().string();
    Arguments arguments;
    switch (row->form) {
        case Save_Run_Row::Bare:
            arguments.push_back(std::string(Trim_Blanks_And_Tabs(*row->executable)));
            Add_Argument(arguments, file);
            break;
        case Save_Run_Row::Ito:
            if (!Copy_To_Ito_Input(file, folder)) return;
            arguments = {std::string(Trim_Blanks_And_Tabs(*row->executable)), std::string(Ito_Input_Name)};
            break;
        case Save_Run_Row::Console:
            arguments.push_back(Suite_Program(*row->executable));
            Add_Argument(arguments, file);
            arguments = Console_Form(arguments);
            break;
    }
    Start(arguments, row->wait, folder);
}

bool Run_Program_Command(int command) {
    if (const Suite_Row* row = Find_Row(Suite_Rows, command)) {
        Run_Suite_Program(*row);
        return true;
    }
    if (const Chosen_Row* row = Find_Row(Chosen_Rows, command)) {
        Run_On_Chosen_File(*row);
        return true;
    }
    if (const Save_Run_Row* row = Find_Row(Save_Run_Rows, command)) {
        Save_Peaks_And_Run(*row);
        return true;
    }
    if (const Document_Row* row = Find_Row(Document_Rows, command)) {
        Open_Document(*row);
        return true;
    }
    switch (command) {
        case 40135: Run_Refinement(); return true;
        case 40161: Run_Sequential_Refinement(); return true;
        case 40207:
            if (const std::optional<Chosen_File> chosen =
                    Choose_File("Select a LMK file (*.lmk)|*.lmk|", "Run Pairdist program"))
                Run_Pair_Distribution(chosen->file);
            return true;
        case 40213: {
            std::string job_file;
            bool run = false;
            Create_Pdf_Lmk_File(job_file, run);
            if (run) Run_Pair_Distribution(job_file);
            return true;
        }
        case 40107: Edit_Document({}); return true;
        case 40104: Edit_Document(Shared_State().Current_Control_File); return true;
        case 40128: Start_System_Tool(Terminal_Setting(), "terminal"); return true;
        case 40132: Start_System_Tool(Explorer_Setting(), "file explorer"); return true;
        default: return false;
    }
}

}  // namespace Plotter
