// hklmergew: the program's start (command line, working directory, code), its root window with
// menu, tool bar, status bar and form, and the message loop.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/format.hpp"
#include "tools/hklmergew/reduction_setup.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace Hklmergew {

namespace fs = std::filesystem;
using Gui::Menu_Command;
using Gui::Menu_Separator;
using Gui::Menu_Sub;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int Root_Width = 820;
constexpr int Root_Height = 780;

// Today as DD/MM/YYYY.
std::string Today() {
    // localtime_r fills a local struct, with months counted from 0 and years from 1900, hence the
    // + 1 and + 1900 below. On 5 March 2024 it holds 5, 2 and 124, and I2.2 pads with zeros,
    // giving 05/03/2024.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return runtime::Format("(I2.2,A,I2.2,A,I4)", local.tm_mday, "/", local.tm_mon + 1, "/", local.tm_year + 1900);
}

void Install_Menu() {
    using namespace Command;
    Gui::Menu_Item file = Menu_Sub("File", {Menu_Command(New, "New"), Menu_Command(Open, "Open"), Menu_Command(Save, "Save"),
                                            Menu_Separator(), Menu_Command(Print, "Print"), Menu_Separator(),
                                            Menu_Command(Exit, "Exit")});
    // The submenu gets its own number besides those of its commands, set here because Menu_Sub is
    // given only the title and the entries.
    file.number = File_Menu;
    Gui::Menu_Item view = Menu_Sub("View", {Menu_Command(View_Output, "Output File *.out"),
                                            Menu_Command(View_Input, "Input file *.hkm"),
                                            Menu_Command(View_Intensities, "Intensity File *.int"),
                                            Menu_Command(View_Rejected, "Rejected reflections *.rej")});
    view.number = View_Menu;
    Gui::Menu_Item help = Menu_Sub("Help", {Menu_Command(Manual, "Manual"), Menu_Separator(), Menu_Command(About, "About ...")});
    help.number = Help_Menu;
    Gui::Set_Menu({file, Menu_Command(Run, "Run"), view, help});
    // The buttons reuse the menu's command numbers, so both routes end in the same command
    // handling. View carries the number of the whole submenu, not that of one command.
    Gui::Set_Tool_Bar({
        {.number = New, .text = "New", .tip = "New Data", .icon_file = {}},
        {.number = Open, .text = "Open", .tip = {}, .icon_file = {}},
        {.number = Save, .text = "Save", .tip = "Save a Hklmerge File", .icon_file = {}},
        {.number = Print, .text = "Print", .tip = "Print a Hklmerge File", .icon_file = {}},
        {.number = 0, .text = {}, .tip = {}, .icon_file = {}},
        {.number = Run, .text = "Run", .tip = "Run a calculation task", .icon_file = {}},
        {.number = View_Menu, .text = "View", .tip = "View the final Output Information", .icon_file = {}},
        {.number = 0, .text = {}, .tip = {}, .icon_file = {}},
        {.number = Exit, .text = "Exit", .tip = "Quit of the Program", .icon_file = {}},
    });
}

void Install_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

}  // namespace

// New, Open and Exit are left out because they need no loaded setup.
void Set_File_Commands_Enabled(bool enabled) {
    for (int command : {Command::Save, Command::Print, Command::Run}) Gui::Set_Menu_Enabled(command, enabled);
}

void Install_Resources() {
    Install_Message_Boxes();
    Register_Dialogs();
    Gui::Set_Root_Title(Root_Title_Text);
    Gui::Set_Root_Size(Root_Width, Root_Height);
    Install_Menu();
    // Six parts for the indices 0 to 5 that Start_Hklmergew fills, as three pairs of label and
    // value: folder, code and date.
    Gui::Set_Status_Parts_Fractions({0.13, 0.50, 0.09, 0.14, 0.06, 0.0});
}

// Returns false only when a file named on the command line could not be read. The root window is
// already closed then, so the caller must not enter the message loop.
bool Start_Hklmergew(const std::vector<std::string>& arguments) {
    Program_Part() = Program_State{};
    Reduction_Part().Command_Status = 0;
    Clear_Reduction_Setup();
    // Taken before the change of folder below, so it keeps the folder the program was started in.
    Program_Part().Current_Directory = runtime::Current_Folder();
    if (!arguments.empty()) Reduction_Part().File_Name = arguments.front();
    // Either separator splits the folder from the name.
    if (!Folder_Part(Reduction_Part().File_Name).empty()) {
        // The folder must be taken out first, because the next statement cuts File_Name down to
        // the bare name.
        Program_Part().Working_Directory = std::string(Folder_Part(Reduction_Part().File_Name));
        Reduction_Part().File_Name = std::string(Trim_Right(File_Part(Reduction_Part().File_Name)));
    }
    // Stays true when no folder was given, since the process then remains where it is.
    bool folder_entered = true;
    if (Program_Part().Working_Directory.empty()) {
        Program_Part().Working_Directory = Program_Part().Current_Directory;
    } else {
        std::error_code ec;
        // The error_code form does not throw. A failure is only remembered here and reported once
        // the window and message boxes are installed.
        fs::current_path(Program_Part().Working_Directory, ec);
        folder_entered = !ec;
    }
    if (!Trim_Right(Reduction_Part().File_Name).empty()) Reduction_Part().Code = Code_Of(Reduction_Part().File_Name);

    Install_Resources();
    Gui::Load_Dialog(Form_Dialog);
    Gui::Show_In_Root_Window(Form_Dialog);
    Gui::Set_Status_Text(0, Work_Directory_Label);
    Gui::Set_Status_Text(1, Program_Part().Working_Directory);
    Gui::Set_Status_Text(2, "Code File:");
    Gui::Set_Status_Text(3, Reduction_Part().Code);
    Gui::Set_Status_Text(4, "Date:");
    Gui::Set_Status_Text(5, Today());
    // getenv gives null when the variable is not set, and Installation_Directory then keeps its
    // value.
    if (const char* install = std::getenv("REFINORA")) Program_Part().Installation_Directory = install;
    Gui::Set_Field_Change_Messages(true);

    // Cleared again so that the negative test after reading sees only the result of the reading.
    Reduction_Part().Command_Status = 0;
    // Without a file on the command line these commands are still off when the message loop
    // begins.
    Set_File_Commands_Enabled(false);
    if (!Trim_Right(Reduction_Part().File_Name).empty()) {
        if (folder_entered) {
            Read_Reduction_File();
        } else {
            // A folder that cannot be entered holds no file that can be read.
            LTMD_Messages::Show_Error_Box("Cannot Found the Input Hklmerge File!");
            // Sends this case through the same failure exit as an unsuccessful read.
            Reduction_Part().Command_Status = -1;
        }
        if (Reduction_Part().Command_Status < 0) {
            Gui::Close_Root_Window();
            return false;
        }
        Show_Setup_In_Form();
        Set_File_Commands_Enabled(true);
    }
    Show_Setup_In_Form();
    // Must come after the form is filled, so the session starts as unmodified whatever the steps
    // above did to the flag.
    Program_Part().Modified = false;
    return true;
}

// The result tells the loop in Hklmergew_Main whether to go on. Messages for other windows or
// dialogs are dropped, but still return true.
bool Handle_Message(const Gui::Message& message) {
    switch (message.kind) {
    case Gui::Message_Kind::Command:
        if (message.window != 0) return true;
        Handle_Reduction_Command(message.value);
        // Only -1 ends the program. Any other status is reset to 0 so it cannot carry over into
        // the next command.
        if (Reduction_Part().Command_Status == -1) return false;
        Reduction_Part().Command_Status = 0;
        return true;
    case Gui::Message_Kind::Field_Changed:
        if (message.dialog == Form_Dialog) Handle_Form_Field_Message(message);
        return true;
    case Gui::Message_Kind::Button:
        if (message.dialog == Form_Dialog) Handle_Form_Button(message.value);
        return true;
    case Gui::Message_Kind::Close_Request:
        if (message.window != 0 || message.dialog != 0) return true;
        // The same as Exit: unsaved edits are asked about first.
        Handle_Reduction_Command(Command::Exit);
        // The request alone closes nothing: if Exit leaves a status other than -1, the loop goes
        // on with the window open.
        if (Reduction_Part().Command_Status == -1) return false;
        Reduction_Part().Command_Status = 0;
        return true;
    default: return true;
    }
}

int Hklmergew_Main(int argc, char** argv, Hklmergew_State& state) {
    // A named object, so the state stays installed until the function returns; an unnamed
    // temporary would be gone at the end of this statement.
    const Hklmergew_State_Scope installed(state);
    if (!Gui::Application_Started()) {
        // Qt keeps the count by reference: a copy that lives as long as the program.
        static int kit_argc = 0;
        kit_argc = argc;
        if (!Gui::Start_Application(kit_argc, argv, "hklmergew")) return 1;
        // Qt removes the options it recognises from argv and lowers the count. With "-style fusion
        // run1.hkm" argc falls from 4 to 2, leaving run1.hkm as the first argument.
        argc = kit_argc;
    }
    std::vector<std::string> arguments;
    // Skips the program name. With no further arguments the list is empty and the program starts
    // without a file.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    const bool started = Start_Hklmergew(arguments);
    if (started) {
        Gui::Show_Root_Window();
        // The body is empty because the condition both fetches and handles each message.
        while (Handle_Message(Gui::Get_Message())) {
        }
        Gui::Close_Root_Window();
    }
    Gui::End_Application();
    // Quitting from the loop gives 0; only a failed start gives 1.
    return started ? 0 : 1;
}

}  // namespace Hklmergew
