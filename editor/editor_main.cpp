// The editor's main routine: start-up, the root message loop and the dispatch of every menu
// command, tool-bar button and section button of the main dialog.
#include "editor/editor_main.hpp"

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/editor_program.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/runtime/process.hpp"
#include "refinement/model/model_records.hpp"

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
    const std::string failure = Gui::Launch(arguments);
    if (!failure.empty()) Editor_Error("The program " + arguments.front() + " could not be started: " + failure);
}

// CIF and SHELX import and the simple-calculation template: the chooser, the template with the
// structure kind, then the job-dependent controls when the model has a pattern and a phase.
void Import_Sequence(int command) {
    std::string kind;
    if (command == Command::Cif_Import) {
        Choose_CIF_Import_File();
        kind = "cif";
    } else if (command == Command::Shelx_Import) {
        Choose_SHELX_Import_File();
        kind = "shelx";
    }
    Simple_Calculation_Template(kind.empty() ? nullptr : &kind);
    if (Refinement_Model::Job.NPATT >= 1 && Refinement_Model::Job.Nph >= 1) {
        Set_File_Menu_State(true);
        Set_Section_Buttons_State(true);
        Show_Editor_Status();
    }
}

}  // namespace

void Start_User_Tools(int command) {
    for (int k = 0; k < std::min(Settings.Tool_Count, Max_User_Tools); ++k) {
        const Editor_Tool& tool = Settings.Tools[std::size_t(k)];
        if (tool.Menu_Number == 0 || tool.Menu_Number != command) continue;
        const std::string line(Trim_Right(tool.Command_Line));
        if (line.empty()) continue;
        Start_Program(runtime::Command_Words(line));
    }
}

Main_Action Run_Main_Command(int command) {
    const std::string extension = View_Extension(command);
    if (!extension.empty()) {
        View_Job_File(extension);
    } else {
        switch (command) {
        case Command::New: New_Control_File(); break;
        case Command::Open: Open_Control_File(); break;
        case Command::Close: Close_Control_File(); break;
        case Command::Save: Save_Control_File(); break;
        case Command::Save_As: Save_Control_File_As(); break;
        case Command::Reload: Reload_Control_File(); break;
        case Command::Print: Print_Job_File(); break;
        case Command::Preview: Preview_Unsaved_Control_File(); break;
        case Command::Exit:
        case Command::Exit_Bar: return Main_Action::End;
        case Command::Vernadin: Start_Program({"vernadin"}); break;
        case Command::Modalis: Start_Program({"gmodalis"}); break;
        case Command::Vaviru: Editor_Info(Under_Construction); break;
        case Command::Densmap: Start_Program({"densmap"}); break;
        case Command::Run_Refinora:
            Run_Refinement_Program();
            Update_View_Menu_By_Files();
            break;
        case Command::Cif_Import:
        case Command::Shelx_Import:
        case Command::Simple_Template: Import_Sequence(command); break;
        case Command::Irf_Template: Resolution_File_Dialog(); break;
        case Command::Manual: Show_Help_Page("index.htm"); break;
        case Command::About: Show_About_Box(); break;
        default: break;
        }
    }
    Start_User_Tools(command);
    return Main_Action::Go_On;
}

void Run_Section_Button(int button) {
    switch (button) {
    case General_Button: Edit_General_Information(); break;
    case Patterns_Button: Edit_Patterns_Information(); Show_Editor_Status(); break;
    case Phases_Button: Edit_Phases_Information(); Show_Editor_Status(); break;
    case Refinement_Button: Refinement_Information_Dialog(); break;
    case Constraints_Button: Edit_Constraints_Definitions(); Show_Editor_Status(); break;
    case Restraints_Button: Edit_Restraints_Information(); Show_Editor_Status(); break;
    case Output_Button: Output_Options_Dialog(); break;
    case Help_Button: Show_Help_Page("dialog_main.htm"); break;
    default: break;
    }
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

int Editor_Main(int argc, char** argv) {
    Take_Command_Line_File(argc, argv);
    Read_Editor_Settings();
    if (!Gui::Application_Started()) {
        // Qt keeps the count by reference: a copy that lives as long as the program.
        static int kit_argc = 0;
        kit_argc = argc;
        if (!Gui::Start_Application(kit_argc, argv, "tabex")) return 1;
    }
    Install_Editor_Message_Boxes();
    // The representation program's window front-end is installed under its suite name.
    Gui::Map_Program_Name("gmodalis", "modalis");
    Open_Editor_Main_Window();
    Build_User_Tools_Menu();
    Set_File_Menu_State(false);
    Set_Section_Buttons_State(false);
    Load_Control_File();
    while (Handle_Main_Message(Gui::Get_Message()) == Main_Action::Go_On) {
    }
    Write_Editor_Settings();
    Gui::Close_Root_Window();
    Gui::End_Application();
    return 0;
}

}  // namespace Editor
