// hklmergew: the commands of the menu and tool bar, the form's push buttons, the run of
// hklmerge and the text viewer.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmergew/reduction_setup.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace Hklmergew {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr const char* Control_Filter = "Hklmerge Input Files (*.hkm) |*.hkm|";
constexpr const char* Reflection_Filter = "Reflection Files (*.hkl) |*.hkl|*.int|";

using LTMD_Text_Utilities::Trim_Right;

// A path chosen in a file dialog: its folder becomes the working and current directory, its
// name the file name, and the name before its first "." the code.
void Take_Chosen_Path(const std::string& chosen) {
    const std::string_view folder = Folder_Part(chosen);
    if (!folder.empty()) {
        Program_Part().Working_Directory = std::string(folder);
        std::error_code ec;
        fs::current_path(Program_Part().Working_Directory, ec);
        Gui::Set_Status_Text(1, Program_Part().Working_Directory);
    }
    Reduction_Part().File_Name = std::string(Trim_Right(File_Part(chosen)));
    Reduction_Part().Code = Code_Of(Reduction_Part().File_Name);
    Gui::Set_Status_Text(3, Reduction_Part().Code);
}

// Yes saves, No drops the edits, Cancel keeps them on screen: false for Cancel or a save that
// did not happen.
bool Ask_Before_Discarding_Edits() {
    if (!Program_Part().Modified) return true;
    const int answer = Gui::Message_Box("Question Message",
                                        "The Hklmerge file has unsaved changes.\nSave them before they are discarded?",
                                        Gui::Box_Buttons::Yes_No_Cancel, Gui::Box_Icon::Question);
    if (answer == 3) return false;
    if (answer == 2) {
        Program_Part().Modified = false;
        return true;
    }
    Handle_Reduction_Command(Command::Save);
    if (Reduction_Part().Command_Status > 0) Reduction_Part().Command_Status = 0;
    return !Program_Part().Modified;
}

void New_Setup() {
    if (!Ask_Before_Discarding_Edits()) return;
    Clear_Reduction_Setup();
    Set_File_Commands_Enabled(false);
    Show_Setup_In_Form();
    Program_Part().Modified = false;
}

void Open_Setup() {
    if (!Ask_Before_Discarding_Edits()) return;
    // A cancelled dialog changes nothing: the record, the code and the file name stay.
    const std::string chosen = Gui::Open_File_Dialog("Open Hklmerge Files", Control_Filter);
    if (Trim_Right(chosen).empty()) return;
    Clear_Reduction_Setup();
    Take_Chosen_Path(chosen);
    Read_Reduction_File();
    if (Reduction_Part().Command_Status < 0) {
        Set_File_Commands_Enabled(false);
        Reduction_Part().Command_Status = 0;
        return;
    }
    Show_Setup_In_Form();
    Set_File_Commands_Enabled(true);
    Program_Part().Modified = false;
}

void Save_Setup() {
    // The code of the file the form was read from or last saved as.
    const std::string code_before = Code_Of(Reduction_Part().File_Name);
    Read_Setup_From_Form();
    if (Reduction_Part().Command_Status != 0) return;
    const std::string proposed = Trim_Right(Reduction_Part().Code).empty() ? Reduction_Part().File_Name : std::string(Trim_Right(Reduction_Part().Code)) + ".hkm";
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    const std::string start = proposed.empty() || ec ? proposed : (here / proposed).string();
    const std::string chosen = Gui::Save_File_Dialog("Save Hklmerge Files", Control_Filter, start, "hkm");
    if (Trim_Right(chosen).empty()) return;
    Take_Chosen_Path(chosen);
    // Saved under another code, the form is another job: its outputs take its own code rather
    // than the output code of the file it came from.
    if (Reduction_Part().Code != code_before) Reduction_Part().Job_Setup.Output_Code.clear();
    Write_Reduction_File();
    if (Reduction_Part().Command_Status == 0) Program_Part().Modified = false;
}

// The kit prints no text file itself: the file goes to the system's print spooler.
void Print_Setup_File() {
    const std::string name = std::string(Trim_Right(Reduction_Part().File_Name));
    if (name.empty()) return;
    const Gui::Launch_Result printed = Gui::Launch_And_Wait({"lpr", name}, {.working_folder = Program_Part().Working_Directory});
    if (!printed.message.empty()) LTMD_Messages::Show_Error_Box(printed.message);
    else if (printed.exit_code != 0)
        LTMD_Messages::Show_Error_Box("The file " + name + " could not be printed (lpr ended with status " +
                                      std::to_string(printed.exit_code) + ")");
}

void Show_About_Box() {
    Gui::Load_Dialog(About_Dialog);
    Gui::Put_Text(About_Dialog, Field::About_Version, "Version: July - 2010");
    Gui::Show_Modal(About_Dialog);
}

bool Same_File(const std::string& first, const std::string& second) {
    const std::optional<std::string> a = runtime::Resolve_File_Name(first), b = runtime::Resolve_File_Name(second);
    if (!a || !b) return false;
    std::error_code ec;
    return fs::equivalent(*a, *b, ec);
}

void Run_Hklmerge() {
    // What is on screen is what runs: edits are saved first; a cancelled or failed save runs nothing.
    if (Program_Part().Modified) {
        Save_Setup();
        if (Program_Part().Modified) return;
    }
    const std::string code = std::string(Trim_Right(Reduction_Part().Code));
    if (code.empty()) {
        LTMD_Messages::Show_Info_Box("The input file passed to Hklmerge program was empty!");
        return;
    }
    // hklmerge reads the code's ".hkm" file, the code left-adjusted and cut at its first blank: a
    // form saved under a name with more dots or with a blank would not be the file that runs.
    const std::string_view word = LTMD_Text_Utilities::Trim_Left(code);
    const std::string control = std::string(word.substr(0, word.find(' '))) + ".hkm";
    if (!Trim_Right(Reduction_Part().File_Name).empty() && !Same_File(Reduction_Part().File_Name, control)) {
        LTMD_Messages::Show_Error_Box("Hklmerge reads the control file " + control + ", not " + std::string(Trim_Right(Reduction_Part().File_Name)) +
                                      ": save the form as " + control + " to run it!");
        return;
    }
    const std::string listing = Output_Code_For(code) + ".out";
    const std::optional<fs::file_time_type> before = runtime::Last_Write_Time(listing);
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Wait);
    const Gui::Launch_Result run = Gui::Launch_And_Wait({"hklmerge", code}, {.working_folder = Program_Part().Working_Directory});
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
    if (!run.message.empty()) {
        LTMD_Messages::Show_Error_Box(run.message);
        return;
    }
    // A listing left from an earlier run is not shown as this run's.
    const std::optional<fs::file_time_type> after = runtime::Last_Write_Time(listing);
    const bool new_listing = after && (!before || *after != *before);
    if (run.exit_code != 0) {
        LTMD_Messages::Show_Error_Box("Hklmerge stopped before the end of the run (exit status " +
                                      std::to_string(run.exit_code) + ")");
        if (!new_listing) return;
    } else if (after && !new_listing) {
        LTMD_Messages::Show_Info_Box("The file " + listing + " was not written by this run!");
        return;
    }
    View_Text_File(".out", listing);
}

void View_Output_File(const char* extension) { View_Text_File(extension, Output_Code_For(Reduction_Part().Code) + extension); }

std::string File_Text(const std::string& name) {
    std::string text;
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, name).ok()) return text;
    std::string line;
    for (bool first = true; runtime::Read_Line(unit, line).ok(); first = false) {
        if (!first) text.push_back('\n');
        text += line;
    }
    runtime::Close(unit);
    return text;
}

}  // namespace

void Handle_Reduction_Command(int command) {
    switch (command) {
    case Command::New: New_Setup(); break;
    case Command::Open: Open_Setup(); break;
    case Command::Save: Save_Setup(); break;
    case Command::Print: Print_Setup_File(); break;
    case Command::Exit:
        if (Ask_Before_Discarding_Edits()) Reduction_Part().Command_Status = -1;
        break;
    case Command::Run: Run_Hklmerge(); break;
    case Command::Manual: Handle_Form_Button(Field::Help_Button); break;
    case Command::About: Show_About_Box(); break;
    case Command::View_Output: View_Output_File(".out"); break;
    case Command::View_Input: View_Text_File(".hkm", std::string(Trim_Right(Reduction_Part().Code)) + ".hkm"); break;
    case Command::View_Rejected: View_Output_File(".rej"); break;
    case Command::View_Intensities: View_Output_File(".int"); break;
    default: break;  // the pop-up menus and the tool-bar button 40009 have no action
    }
}

void Handle_Form_Button(int button) {
    if (button == Field::Help_Button) {
        // The installation's page where it has one, else the page the build renders.
        const std::string sep(1, Program_Part().Path_Separator);
        const std::string install = std::string(Trim_Right(Program_Part().Installation_Directory));
        const std::string page = install.empty()                  ? std::string()
                                 : Program_Part().System_Tag == "WIND" ? install + sep + "Help" + sep + "hklmerge.chm"
                                                                : install + sep + "Html" + sep + "hklmerge.html";
        Gui::Open_Help_Or_Document(page, Hklmergew_Document);
    } else if (button == Field::Browse) {
        const std::string chosen = Gui::Open_File_Dialog("Select Reflections Files", Reflection_Filter);
        if (Trim_Right(chosen).empty()) return;
        Gui::Put_Text(Form_Dialog, Field::Input_File, std::string(Trim_Right(chosen)));
        Gui::Set_Menu_Enabled(Command::Save, true);
        Gui::Set_Menu_Enabled(Command::Run, true);
        Program_Part().Modified = true;
    }
}

void View_Text_File(std::string_view extension, const std::optional<std::string>& full_name) {
    std::string name = full_name ? *full_name : std::string(Trim_Right(Reduction_Part().Code)) + "." + std::string(Trim_Right(extension));
    const int window = Open_Text_Viewer(name);
    if (window < 0) return;
    Wait_For_Viewer_Close(window);
}

int Open_Text_Viewer(const std::string& name) {
    const std::optional<std::string> existing = runtime::Resolve_File_Name(name);
    if (!existing || !fs::is_regular_file(*existing)) {
        LTMD_Messages::Show_Info_Box("The file " + std::string(Trim_Right(name)) + " does not exist!");
        return -1;
    }
    // The form steps aside while the viewer takes the client area.
    const int window = Gui::Open_Text_Viewer(Viewer_Title, File_Text(*existing), Form_Dialog, Viewer_Least_Width,
                                             Viewer_Least_Height);
    Gui::Set_Root_Title(Viewer_Waiting_Title);
    Gui::Set_Status_Text(0, Viewer_Waiting_Label);
    Gui::Set_Status_Text(1, Viewer_Waiting_Status);
    Program_Part().Viewer_File = *existing;
    Program_Part().Viewer_Window = window;
    return window;
}

void Wait_For_Viewer_Close(int window) {
    // Every other message is dropped: the root window's commands do nothing meanwhile, and its
    // title and status bar say so.
    while (Gui::Get_Message().kind != Gui::Message_Kind::Close_Request) {
    }
    Gui::Close_Text_Viewer(window, Form_Dialog);
    Program_Part().Viewer_Window = -1;
    Gui::Set_Root_Title(Root_Title_Text);
    Gui::Set_Status_Text(0, Work_Directory_Label);
    Gui::Set_Status_Text(1, Program_Part().Working_Directory);
}

}  // namespace Hklmergew
