// The toolbar's commands: the dispatcher, the programs of the suite and outside it, the file
// types and the current file, the working directory.
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/process.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/toolbar_settings.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Blanks;

bool On_Windows() { return State().os_tag == "WIND"; }

// The argument of a start on the code's file of this ending: the file's name when it exists,
// else none (and none without a code).
std::vector<std::string> Code_File_Argument(std::string_view ending) {
    // Rows with an empty ending start their program bare, even while a code is current.
    if (ending.empty()) return {};
    const std::optional<std::string> file = Code_File(State().code_file, ending);
    return file ? std::vector<std::string>{*file} : std::vector<std::string>{};
}

// A code of blanks only counts as none, the same as an empty one.
bool No_Code() { return Trim_Blanks(State().code_file).empty(); }

// The programs that start on the code's file with one ending (or none) and return at once; a
// refresh of the File menu follows the start where the program may write files of its types.
struct Program_Row {
    int command;
    const char* program;
    Launch_Form form;
    const char* ending;
    bool refresh;
};
// The calculator vernadin is a console program: on this system it has no console of its own
// unless it runs behind the console prefix, so its "Vernadin" entry starts it in that form too.
const std::array<Program_Row, 12> Program_Rows{{
    {Command::Hklmerge, "ghklmerge", Launch_Form::Window, ".hkm", true},
    {Command::Extincto, "extincto", Launch_Form::Window, "", false},
    {Command::Lamelor, "Lamelor", Launch_Form::Console, ".lmlr", true},
    {Command::Vernadin_Console, "vernadin", Launch_Form::Console, ".lmk", true},
    {Command::Vernadincon, "vernadincon", Launch_Form::Console, ".lmk", true},
    {Command::Nexalo, "gnexalo", Launch_Form::Window, ".lmk", true},
    {Command::Tabex, "tabex", Launch_Form::Window, ".rcf", false},
    {Command::Modalis, "gmodalis", Launch_Form::Window, ".smb", true},
    {Command::Vernadin, "vernadin", Launch_Form::Console, "", false},
    {Command::View_3D, "3dview", Launch_Form::Window, "", false},
    {Command::Kvescan, "kvescan", Launch_Form::Console, ".sat", true},
    {Command::Annexo, "Annexo", Launch_Form::Console, ".lmk", true},
}};

// The table row decides everything about the start, so a new program of this kind needs only a row
// and a command number, and no case in the dispatcher's switch.
void Run_Program_Row(const Program_Row& row) {
    Launch_Program(row.program, Start_Shown, Code_File_Argument(row.ending), row.form);
    if (row.refresh) Update_File_Type_Menu();
}

// The indexing programs: a window build on Windows, the console program elsewhere.
void Run_Indexing(const char* windows_program, const char* program, const char* ending) {
    // The two systems differ in both program and form: Command::Treor starts "wtreor90" as a
    // window program on Windows and "treor90" behind the console prefix elsewhere. The argument is
    // the same for both.
    if (On_Windows()) Launch_Program(windows_program, Start_Shown, Code_File_Argument(ending), Launch_Form::Window);
    else Launch_Program(program, Start_Shown, Code_File_Argument(ending), Launch_Form::Console);
    Update_File_Type_Menu();
}

void Run_User_Tool(int index) {
    // The index counts from 0. With one tool defined, 1 and 2 return here without a start, since
    // their slots hold no program.
    if (index >= Settings().tool_count) return;
    Launch_Program(Settings().tools[std::size_t(index)].program, Start_Shown);
}

void Run_New_Tabex() {
    // The ending ".exe" serves only the test for the file; the start below is given the bare name.
    const std::string name = std::string(On_Windows() ? "ntabex.exe" : "ntabex");
    std::error_code error;
    // With the error code a folder that cannot be read counts as the file not being there, and the
    // user gets the message instead of an exception.
    if (!fs::is_regular_file(State().install_dir + name, error)) {
        LTMD_Messages::Show_Info_Box("Sorry, this version of Tabex is not implemented yet!");
        return;
    }
    Launch_Program("ntabex", Start_Shown, Code_File_Argument(".rcf"), Launch_Form::Window);
}

void Select_Working_Directory() {
    const std::string chosen = Gui::Select_Folder_Dialog("Select Directory", State().working_dir);
    // A blank answer means no folder was chosen; nothing has been changed by then.
    if (Trim_Blanks(chosen).empty()) return;
    std::error_code error;
    // The folder is entered before anything is recorded, so a refusal leaves the state, the menu
    // and the settings file as they were.
    fs::current_path(chosen, error);
    if (error) {
        LTMD_Messages::Show_Error_Box("The folder " + chosen + " cannot be entered: " + error.message());
        return;
    }
    // The path is asked back from the system and not copied from the dialog. It must end with the
    // separator because file names are joined straight onto it: "/data/run" becomes "/data/run/",
    // while the root "/" stays as it is.
    State().working_dir = fs::current_path(error).string();
    if (State().working_dir.empty() || State().working_dir.back() != State().separator) State().working_dir.push_back(State().separator);
    // The menu is built from the files in ".", so this has to follow the change of directory.
    Update_File_Type_Menu();
    Show_Toolbar_Status();
    // Writing the settings records the new current directory as the last one; the empty mode keeps
    // it silent.
    Write_Toolbar_Settings("");
}

void Open_Terminal() {
    if (Trim_Blanks(State().terminal_command).empty()) return;
    Start_Vector(runtime::Command_Words(State().terminal_command));
}

void Open_File_Manager() {
    if (Trim_Blanks(State().file_manager_command).empty()) return;
    std::vector<std::string> vector = runtime::Command_Words(State().file_manager_command);
    // The folder is added after the command has been split into words, so a path with blanks stays
    // one argument.
    vector.push_back(State().working_dir);
    Start_Vector(vector);
}

// A null result is no error: it tells the dispatcher that the number is not a file type's and that
// it should go on looking.
const File_Type_Row* File_Type(int command) {
    for (const File_Type_Row& row : File_Type_Rows)
        if (row.command == command) return &row;
    return nullptr;
}

// The view commands: with no code the program alone, else its view in the menu form.
void Densmap_Command() {
    if (No_Code()) Launch_Program("densmap", Start_Shown);
    else Show_Map_Viewer();
}
void Scenexa_Command() {
    if (No_Code()) Launch_Program("scenexa", Start_Shown);
    else Show_Structure_Viewer();
}
void Curvello_Command() {
    // The system is tested first, so the message comes with or without a code.
    // Curvello_2006_Command has no such test and goes ahead on every system.
    if (!On_Windows()) {
        LTMD_Messages::Show_Info_Box("Sorry, this version of Curvello is not running under Linux/MacOS!");
        return;
    }
    if (No_Code()) Launch_Program("curvello", Start_Shown);
    else Show_Profile_Old_Plotter();
}
void Curvello_2006_Command() {
    if (No_Code()) Launch_Program("curvello-2006", Start_Shown);
    else Show_Profile_Plotter();
}
void Vesta_Command() {
    // The setting is tested only for the bare start; with a code the whole matter is left to
    // Show_Structure_Vesta.
    if (!No_Code()) {
        Show_Structure_Vesta();
        return;
    }
    if (Trim_Blanks(Settings().vesta).empty()) LTMD_Messages::Show_Error_Box("No VESTA program is set in the settings");
    else Launch_Program(Settings().vesta, Start_Shown);
}

}  // namespace

void Update_File_Type_Menu() {
    // The folder is read once and each entry is then switched on or off from that set, so an entry
    // whose last file has gone is disabled again.
    const std::set<std::string> present = Folder_Extensions(".");
    for (const File_Type_Row& row : File_Type_Rows) Gui::Set_Menu_Enabled(row.command, present.count(row.extension) > 0);
}

void Select_Current_File(const std::string& filter) {
    const std::string chosen = Gui::Open_File_Dialog("Select Refinora Suite Files", filter, State().working_dir);
    if (Trim_Blanks(chosen).empty()) return;
    // The status is drawn again only when the file was really taken; a refused one leaves the
    // display alone.
    if (Take_Chosen_File(chosen)) Show_Toolbar_Status();
}

void Search_Input_Files() {
    const std::string chosen = Gui::Open_File_Dialog("Select Refinora Suite Files", Search_Input_Filter, State().working_dir);
    if (Trim_Blanks(chosen).empty()) return;
    if (Take_Chosen_File(chosen)) Show_Toolbar_Status();
}

void Dispatch_Toolbar_Command(int command) {
    // The look-ups run in a fixed order: program rows, file types, help commands, then the switch.
    // The first to know the number ends the search, so a number found in one of the tables never
    // reaches a case below.
    for (const Program_Row& row : Program_Rows)
        if (row.command == command) {
            Run_Program_Row(row);
            return;
        }
    if (const File_Type_Row* row = File_Type(command)) {
        Select_Current_File(row->Filter());
        return;
    }
    // A true result means that the help commands have dealt with the number.
    if (Run_Help_Command(command)) return;
    switch (command) {
    case Command::Editor: Open_In_Editor(State().file_name); break;
    // The settings are written after the dialog whether or not a file was chosen.
    case Command::Search_Input_Files:
        Search_Input_Files();
        Write_Toolbar_Settings("");
        break;
    // This only raises the flag; no window is closed and no setting is written here.
    case Command::Exit: State().quit_requested = true; break;
    case Command::Settings: Settings_Dialog(); break;
    case Command::Terminal: Open_Terminal(); break;
    case Command::About: About_Box(); break;
    case Command::Select_Working_Directory: Select_Working_Directory(); break;
    // The file is cleared first because the status line and the menu are then brought up to date
    // from the new state.
    case Command::Remove_Current_File:
        Clear_Current_File();
        Show_Toolbar_Status();
        Update_File_Type_Menu();
        break;
    case Command::Run_Script: Run_Script_Dialog(); break;
    case Command::Dimensions: Dimension_Dialog(); break;
    case Command::File_Manager: Open_File_Manager(); break;
    case Command::Dicvol: Run_Indexing("wdicvol06", "dicvol06", ".dic"); break;
    case Command::Treor: Run_Indexing("wtreor90", "treor90", ".inp"); break;
    case Command::Refinora: Run_Refinement_From_Toolbar(); break;
    case Command::Densmap: Densmap_Command(); break;
    case Command::Scenexa: Scenexa_Command(); break;
    case Command::Curvello: Curvello_Command(); break;
    case Command::Curvello_2006: Curvello_2006_Command(); break;
    case Command::Vesta: Vesta_Command(); break;
    // The entries count from 1 and the tools from 0.
    case Command::Tool_1: Run_User_Tool(0); break;
    case Command::Tool_2: Run_User_Tool(1); break;
    case Command::Tool_3: Run_User_Tool(2); break;
    case Command::Tabex_2: Run_New_Tabex(); break;
    // An unknown number is ignored without a message.
    default: break;
    }
}

}  // namespace Tesseron
