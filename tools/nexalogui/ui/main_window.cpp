// The program's entry: start-up, the main window with its menu, tool bar and status bar, the
// settings line it reads, the message loop with the command table, help and the working
// directory button.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/units.hpp"
#include "tools/nexalogui/job/input_file.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace Nexalogui {

namespace {

namespace fs = std::filesystem;
namespace C = Commands;
using LTMD_Text_Utilities::Trim_Right;

// An unset variable and one set to nothing both come back as an empty string, so callers need no
// null test; building a std::string from a null pointer would be undefined.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Exit stands here twice under two numbers, in the File menu and on the bar itself.
// Handle_Main_Message has to test for both, because Run_Command has no case for either.
std::vector<Gui::Menu_Item> Menu_Bar() {
    using Gui::Menu_Command;
    return {
        Gui::Menu_Sub("File", {Menu_Command(C::New, "New"), Menu_Command(C::Open, "Open..."),
                               Menu_Command(C::Import_Cif, "Import CIF"), Gui::Menu_Separator(),
                               Menu_Command(C::Save, "Save"), Menu_Command(C::Save_As, "Save as ..."),
                               Gui::Menu_Separator(), Menu_Command(C::Exit, "Exit")}),
        Menu_Command(C::Run, "Run"),
        Menu_Command(C::Run_Vesta, "Run-VESTA"),
        Gui::Menu_Sub("Results", {Menu_Command(C::Bvs_Files, "BVS Files"), Menu_Command(C::Trcf_Files, "TRCF Files"),
                                  Menu_Command(C::Summary_File, "Summary File")}),
        Menu_Command(C::Help, "Help"),
        Menu_Command(C::Exit_Bar, "Exit"),
    };
}

// View_Calculations and Edit_Input_File are reached from this bar only, not from the menu. The
// rows numbered 0 have no label, and Run_Command has no case for that number.
std::vector<Gui::Tool_Button> Tool_Bar() {
    return {
        {C::New, "New", "New Data", {}},
        {C::Open, "Open", "Open File", {}},
        {C::Import_Cif, "CIF", "Import a CIF file", {}},
        {C::Save, "Save", "Save data on File", {}},
        {C::Save_As, "Save as", "Save Data File as...", {}},
        {0, "", "", {}},
        {C::Run, "Run", "Run Nexalo program", {}},
        {C::View_Calculations, "View", "View results of Nexalo calculations", {}},
        {0, "", "", {}},
        {C::Help, "Help", "Help", {}},
        {C::Edit_Input_File, "Edit", "Edit current input file", {}},
        {0, "", "", {}},
        {C::Exit_Bar, "Exit", "Quit of program", {}},
    };
}

void Install_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

void Start_Kit() {
    if (Gui::Application_Started()) return;
    // Qt keeps the argument count by reference: it lives as long as the program.
    static int argc = 1;
    // A writable array, because argv takes char* and a string literal is const.
    static char name[] = "nexalogui";
    static char* argv[] = {name, nullptr};
    Gui::Start_Application(argc, argv, "nexalogui");
}

}  // namespace

// Must run before Take_Program_Settings, which builds the settings file name from the installation
// directory stored here. The form's dialogs are registered before the form is loaded, and it is
// loaded before it is shown.
void Open_Main_Window() {
    Start_Kit();
    Install_Message_Boxes();
    Gui::Set_Root_Title(Program_Title);
    int width = 0, height = 0;
    Gui::Screen_Size(width, height);
    // Takes four fifths of the screen: 1920 by 1080 gives 1536 by 864. Multiplying first matters,
    // since 8 / 10 alone is 0 in integers. A screen size that is not positive falls back to the
    // fixed one.
    if (width > 0 && height > 0) Gui::Set_Root_Size(width * 8 / 10, height * 8 / 10);
    else Gui::Set_Root_Size(1000, 800);
    Gui::Set_Menu(Menu_Bar());
    Gui::Register_Tool_Bar(Main_Tool_Bar, Tool_Bar());
    Gui::Show_Tool_Bars(Main_Tool_Bar);
    Register_Form_Dialogs();
    Load_Form();
    Gui::Show_In_Root_Window(Form_Dialog);
    Gui::Set_Status_Parts_Fractions({0.6, 0.3, 0.0});
    Window_Part().Program_State.installation_directory = Field_Text(Environment("REFINORA"), 256);
    Gui::Show_Root_Window();
    // Comes last, so that the contents the form opens with count as unedited and do not raise the
    // question about unsaved edits.
    Mark_Form_Saved();
}

void Take_Program_Settings() {
    auto& state = Window_Part().Program_State;
#if defined(_WIN32)
    state.system_tag = "WIND";
    state.path_separator = '\\';
#elif defined(__APPLE__)
    state.system_tag = "MACO";
    state.path_separator = '/';
#else
    state.system_tag = "LINU";
    state.path_separator = '/';
#endif
    // The name depends on the tag, the separator and the installation directory, so all three have
    // to be set by now.
    state.settings_file =
        Settings_File_Name(state.system_tag, state.installation_directory, state.path_separator, Environment("HOME"));
    state.vesta_path = Read_Vesta_Path(state.settings_file);
}

// button_form changes only the first letter of the page's name outside Windows, which matters on
// file systems that tell case apart. With the installation in /opt/x, the menu asks for
// /opt/x/Html/Nexalo.html and the form's button for /opt/x/Html/nexalo.html.
void Help_Command(bool button_form) {
    const auto& state = Window_Part().Program_State;
    const std::string installation(Trim_Right(state.installation_directory));
    const char s = state.path_separator;
    const std::string document =
        installation.empty()         ? std::string()
        : state.system_tag == "WIND" ? installation + s + "Help" + s + "nexalo.chm"
                                     : installation + s + "Html" + s + (button_form ? "nexalo.html" : "Nexalo.html");
    // The installation's page where it has one, else the page the build renders.
    Gui::Open_Help_Or_Document(runtime::Resolve_File_Name(document).value_or(document), Nexalogui_Document);
}

void Select_Working_Directory() {
    auto& in = Job_Part().Nexalo_Input;
    // Cleared first, so a cancelled dialog or a folder that cannot be entered leaves the field
    // blank while the process stays in its current folder.
    in.working_directory.clear();
    const std::string chosen = Gui::Select_Folder_Dialog("Select Working Directory", runtime::Current_Folder());
    if (!chosen.empty()) {
        std::error_code error;
        // Moves the whole process, since the job's files are written to the current directory. The
        // overload with an error code reports a failure there instead of throwing.
        fs::current_path(chosen, error);
        if (error) LTMD_Messages::Show_Error_Box("The working directory " + chosen + " cannot be entered: " + error.message());
        else in.working_directory = Field_Text(chosen, Working_Directory_Length);
    }
    Gui::Put_Text(Form_Dialog, Form::Working_Directory, in.working_directory);
}

void Run_Command(int command) {
    auto& in = Job_Part().Nexalo_Input;
    switch (command) {
    case C::New:
        if (!Ask_Before_Discarding_Edits()) return;
        Reset_Input(in);
        Show_Input();
        break;
    case C::Open:
        if (!Ask_Before_Discarding_Edits()) return;
        Reset_Input(in);
        Select_Input_File();
        // A code that is still blank means no file was selected, so there is nothing to read.
        if (!Trim_Right(in.code).empty()) Read_Input_File();
        break;
    case C::Import_Cif:
        if (!Ask_Before_Discarding_Edits()) return;
        Reset_Input(in);
        Import_Cif_File();
        if (!Trim_Right(in.code).empty()) Read_Input_File();
        break;
    case C::Save: Save_Command(); break;
    case C::Save_As: Save_As_Command(); break;
    case C::Run: Run_Command_Sequence(); break;
    case C::Run_Vesta:
        if (!LTMD_Text_Utilities::Trim_Blanks(Window_Part().Program_State.vesta_path).empty()) Show_Structure_In_Vesta();
        break;
    case C::Bvs_Files:
    case C::View_Calculations: Show_Text_File("bvs"); break;
    case C::Trcf_Files: Show_Text_File("", std::string("LTMD_Restraints.trcf")); break;
    // The code is trimmed before the suffix is joined on, so trailing blanks cannot end up inside
    // the name: "abc  " gives abc_sum.bvs.
    case C::Summary_File: Show_Text_File("", std::string(Trim_Right(in.code)) + "_sum.bvs"); break;
    case C::Help: Help_Command(false); break;
    case C::Edit_Input_File: Show_Text_File("lmk"); break;
    default: break;
    }
}

bool Handle_Main_Message(const Gui::Message& m) {
    switch (m.kind) {
    case Gui::Message_Kind::Command:
        // Exit asks before unsaved edits are dropped, as closing the window does.
        if (m.value == C::Exit || m.value == C::Exit_Bar) return !Ask_Before_Discarding_Edits();
        Run_Command(m.value);
        return true;
    case Gui::Message_Kind::Button:
        if (m.dialog != Form_Dialog) return true;
        // Every button of the form other than Help opens the folder dialog, so a new button needs
        // its own test here.
        if (m.value == Form::Help_Button) Help_Command(true);
        else Select_Working_Directory();
        return true;
    case Gui::Message_Kind::Field_Changed:
        if (m.dialog == Form_Dialog) Resize_Input_Grid(m.value);
        return true;
    case Gui::Message_Kind::Close_Request:
        // Window 0 with dialog 0 is the main window; a close request from anywhere else leaves the
        // loop running.
        if (m.window == 0 && m.dialog == 0) return !Ask_Before_Discarding_Edits();
        return true;
    default: return true;
    }
}

int Gnexalo_Main(int argc, char** argv, Nexalogui_State& state) {
    // Installed before anything else, because Job_Part and Window_Part reach the state through the
    // current record; it stays in place until the return.
    const Nexalogui_State_Scope installed(state);
    // Read before the kit starts, as Qt takes the options it recognises out of argv.
    Take_Command_Line_File(argc, argv);
    if (!Gui::Application_Started()) {
        // Qt keeps the count by reference: a copy that lives as long as the program.
        static int kit_argc = 0;
        kit_argc = argc;
        if (!Gui::Start_Application(kit_argc, argv, "nexalogui")) return 1;
    }
    Open_Main_Window();
    Take_Program_Settings();
    Read_Input_File();
    // Switched on only after the first read, so that filling the form at start-up does not call
    // for grid resizes through Handle_Main_Message.
    Gui::Set_Field_Change_Messages(true);
    while (Handle_Main_Message(Gui::Get_Message())) {
    }
    Gui::Set_Field_Change_Messages(false);
    Gui::Close_Root_Window();
    Gui::End_Application();
    return 0;
}

}  // namespace Nexalogui
