// The editor's main routine: start-up, the root message loop and the dispatch of every menu
// command, tool-bar button and section button of the main dialog.
#include "editor/editor_main.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/editor_program.hpp"
#include "editor/editor_record.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_settings.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/runtime/process.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_stop.hpp"

#include <string>

namespace Editor {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr const char* Under_Construction = "Sorry! This option is under construction!";

std::string View_Extension(int command) {
    for (const View_Entry& entry : View_Entries)
        if (entry.command == command) return entry.extension;
    return {};
}

// An outside program by argument vector, not waited for; one that does not start is reported.
void Start_Program(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    // The representation program's window front-end is installed under its suite name.
    static const bool mapped = (Gui::Map_Program_Name("gmodalis", "modalis"), true);
    (void)mapped;
    const std::string failure = Gui::Launch(arguments);
    if (!failure.empty()) Editor_Error("The program " + arguments.front() + " could not be started: " + failure);
}

// CIF and SHELX import and the simple-calculation template: the chooser, the template with the
// structure kind, then the job-dependent controls when the model has a pattern and a phase.
void Import_Sequence(int command) {
    auto& job = Editor_Job();
    // An import replaces the model: unsaved edits are saved or dropped first, and a Cancel
    // of that question keeps them and opens nothing.
    if (command != Command::Simple_Template && !Ask_Before_Discarding_Edits()) return;
    std::string kind;
    if (command == Command::Cif_Import) {
        Choose_CIF_Import_File(job);
        kind = "cif";
    } else if (command == Command::Shelx_Import) {
        Choose_SHELX_Import_File(job);
        kind = "shelx";
    }
    Simple_Calculation_Template(job, kind.empty() ? nullptr : &kind);
    if (job.Job.NPATT >= 1 && job.Job.Nph >= 1) {
        Set_File_Menu_State(true);
        Set_Section_Buttons_State(true);
        Show_Editor_Status();
        // The user came to refine the structure: the template only computes its pattern.
        if (!kind.empty())
            Editor_Info(std::string(Imported_Template_Notice) +
                        (job.Per_Pattern_Block[0].Job == 3 ? Imported_Neutron_Notice : ""));
    }
}

}  // namespace

void Start_User_Tools(int command) {
    for (int k = 0; k < std::min(Shell_Part().Settings.Tool_Count, Max_User_Tools); ++k) {
        const Editor_Tool& tool = Shell_Part().Settings.Tools[std::size_t(k)];
        if (tool.Menu_Number == 0 || tool.Menu_Number != command) continue;
        const std::string line(Trim_Right(tool.Command_Line));
        if (line.empty()) continue;
        Start_Program(runtime::Command_Words(line));
    }
}

namespace {

void Start_Vernadin() { Start_Program({"vernadin"}); }
void Start_Modalis() { Start_Program({"gmodalis"}); }
void Start_Densmap() { Start_Program({"densmap"}); }
void Not_Yet_Built() { Editor_Info(Under_Construction); }
void Run_Refinora_And_Update_Views() {
    Run_Refinement_Program();
    Update_View_Menu_By_Files();
}
void Import_Cif() { Import_Sequence(Command::Cif_Import); }
void Import_Shelx() { Import_Sequence(Command::Shelx_Import); }
void Simple_Template() { Import_Sequence(Command::Simple_Template); }
void Show_Manual() { Show_Help_Page("index.htm"); }
void Show_Main_Help() { Show_Help_Page("dialog_main.htm"); }
void Patterns_Then_Status() {
    Edit_Patterns_Information();
    Show_Editor_Status();
}
void Phases_Then_Status() {
    Edit_Phases_Information();
    Show_Editor_Status();
}
void Constraints_Then_Status() {
    Edit_Constraints_Definitions();
    Show_Editor_Status();
}
void Restraints_Then_Status() {
    Edit_Restraints_Information();
    Show_Editor_Status();
}

const std::vector<Main_Row> command_rows = {
    {Command::New, New_Control_File},
    {Command::Open, Open_Control_File},
    {Command::Close, Close_Control_File},
    {Command::Save, Save_Control_File},
    {Command::Save_As, Save_Control_File_As},
    {Command::Reload, Reload_Control_File},
    {Command::Print, Print_Job_File},
    {Command::Preview, Preview_Unsaved_Control_File},
    {Command::Vernadin, Start_Vernadin},
    {Command::Modalis, Start_Modalis},
    {Command::Vaviru, Not_Yet_Built},
    {Command::Densmap, Start_Densmap},
    {Command::Run_Refinora, Run_Refinora_And_Update_Views},
    {Command::Cif_Import, Import_Cif},
    {Command::Shelx_Import, Import_Shelx},
    {Command::Simple_Template, Simple_Template},
    {Command::Irf_Template, Resolution_File_Dialog},
    {Command::Manual, Show_Manual},
    {Command::About, Show_About_Box},
};

const std::vector<Main_Row> button_rows = {
    {General_Button, Edit_General_Information},
    {Patterns_Button, Patterns_Then_Status},
    {Phases_Button, Phases_Then_Status},
    {Refinement_Button, Refinement_Information_Dialog},
    {Constraints_Button, Constraints_Then_Status},
    {Restraints_Button, Restraints_Then_Status},
    {Output_Button, Output_Options_Dialog},
    {Help_Button, Show_Main_Help},
};

void (*Find_Row(const std::vector<Main_Row>& rows, int number))() {
    for (const Main_Row& row : rows)
        if (row.number == number) return row.run;
    return nullptr;
}

}  // namespace

const std::vector<Main_Row>& Main_Command_Rows() { return command_rows; }
const std::vector<Main_Row>& Main_Button_Rows() { return button_rows; }

Main_Action Run_Main_Command(int command) {
    if (command == Command::Exit || command == Command::Exit_Bar) return Main_Action::End;
    const std::string extension = View_Extension(command);
    if (!extension.empty()) View_Job_File(extension);
    else if (void (*run)() = Find_Row(command_rows, command)) run();
    Start_User_Tools(command);
    return Main_Action::Go_On;
}

void Run_Section_Button(int button) {
    if (void (*run)() = Find_Row(button_rows, button)) run();
}

Main_Action Handle_Main_Message(const Gui::Message& m) {
    Main_Action action = Main_Action::Go_On;
    switch (m.kind) {
    case Gui::Message_Kind::Command:
        if (m.window == 0) action = Run_Main_Command(m.value);
        break;
    case Gui::Message_Kind::Button:
        if (m.dialog == Main_Dialog) Run_Section_Button(m.value);
        break;
    case Gui::Message_Kind::Expose:
    case Gui::Message_Kind::Resize:
        if (m.window == 0) {
            Show_Editor_Status();
            Show_Job_Picture();
        }
        break;
    case Gui::Message_Kind::Close_Request:
        if (m.window == 0 && m.dialog == 0) action = Main_Action::End;
        break;
    default: break;
    }
    // Unsaved edits are not dropped without a question: Cancel keeps the program running.
    if (action == Main_Action::End && !Ask_Before_Discarding_Edits()) action = Main_Action::Go_On;
    if (action == Main_Action::Go_On) Check_External_Change();
    return action;
}

void Hand_Browser_To_Help() {
    if (Shell_Part().Settings.OS_Tag.compare(0, 4, "UNIX") != 0) return;
    const std::string browser(LTMD_Text_Utilities::Trim_Blanks(Shell_Part().Settings.Browser));
    Gui::Set_Help_Browser(browser.empty() ? std::vector<std::string>{} : runtime::Command_Words(browser));
}

namespace {

// The editor from its start to its normal end; a stop of the model code (an allocation that
// cannot be had) leaves it as a Refinement_Stop.
int run_editor(int argc, char** argv) {
    Take_Command_Line_File(argc, argv);
    Read_Editor_Settings();
    if (!Gui::Application_Started()) {
        // Qt keeps the count by reference: a copy that lives as long as the program.
        static int kit_argc = 0;
        kit_argc = argc;
        if (!Gui::Start_Application(kit_argc, argv, "tabex")) return 1;
    }
    Install_Editor_Message_Boxes();
    Open_Editor_Main_Window();
    Build_User_Tools_Menu();
    Show_Settings_Reading_Notes();
    Set_File_Menu_State(false);
    Set_Section_Buttons_State(false);
    Hand_Browser_To_Help();
    Load_Control_File();
    while (Handle_Main_Message(Gui::Get_Message()) == Main_Action::Go_On) {
    }
    Write_Editor_Settings();
    Gui::Close_Root_Window();
    Gui::End_Application();
    return 0;
}

}  // namespace

int Editor_Main(int argc, char** argv, Editor_State& state) {
    const Editor_State_Scope installed(state);
    try {
        return run_editor(argc, argv);
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        const int status = Refinement_Model::End_Stopped_Program(stop);
        if (Gui::Application_Started()) Gui::End_Application();
        return status;
    }
}

}  // namespace Editor
