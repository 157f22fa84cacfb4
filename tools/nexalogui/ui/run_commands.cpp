// Running the bond-valence program on the job and showing what it leaves: the text-editor
// window for its text files and VESTA for its structure file.
#include <fstream>
#include <optional>
#include <sstream>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace Nexalogui {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::string_view Nexalo_Program = "nexalo";

std::string Trimmed_Code() { return std::string(Trim_Right(Job_Part().Nexalo_Input.code)); }

}  // namespace

void Run_Command_Sequence() {
    Read_Dialog_Input();
    // The form keeps what the person typed: nothing is written, run or read back.
    if (Job_Part().Nexalo_Input.error_flag) return;
    // A program that cannot be run is said before the job's file is written: nothing changes.
    if (const std::string problem = Gui::Launch_Problem(std::string(Nexalo_Program)); !problem.empty()) {
        LTMD_Messages::Show_Error_Box("The program " + std::string(Nexalo_Program) + " could not be run: " + problem);
        return;
    }
    if (!Write_Input_File()) return;
    const std::string results = Trimmed_Code() + ".bvs";
    const auto before = runtime::Last_Write_Time(results);
    if (Run_Nexalo(std::string(Nexalo_Program))) {
        const auto after = runtime::Last_Write_Time(results);
        // Results older than the run are not shown as its results.
        if (before && after && *after == *before)
            LTMD_Messages::Show_Error_Box("The program nexalo wrote no new file " + results);
        else
            Show_Text_File("bvs");
    }
    Read_Input_File();
}

bool Run_Nexalo(const std::string& program) {
    const std::string code = Trimmed_Code();
    const std::string argument = code.empty() ? std::string(Trim_Right(Job_Part().Nexalo_Input.file_stem)) : code;
    std::vector<std::string> arguments{std::string(Trim_Right(program))};
    if (!argument.empty()) arguments.push_back(runtime::File_Argument(argument));
    const Gui::Launch_Result result =
        Gui::Launch_And_Wait_Busy(arguments, "Nexalo Program is running...", Running_Dialog);
    if (!result.message.empty()) {
        LTMD_Messages::Show_Error_Box("The program " + arguments.front() + " could not be run: " + result.message);
        return false;
    }
    if (result.exit_code != 0) {
        LTMD_Messages::Show_Error_Box("The program " + arguments.front() + " ended with status " +
                                      std::to_string(result.exit_code));
        return false;
    }
    return true;
}

void Show_Text_File(const std::string& extension, const std::optional<std::string>& name) {
    const std::string file =
        name ? std::string(Trim_Right(*name)) : Trimmed_Code() + "." + std::string(Trim_Right(extension));
    const std::optional<std::string> found = runtime::Resolve_File_Name(file);
    if (!found) {
        LTMD_Messages::Show_Info_Box("The file " + file + " does not exist!");
        return;
    }
    std::ifstream in(*found, std::ios::binary);
    if (!in.is_open()) {
        LTMD_Messages::Show_Error_Box("The file " + file + " cannot be read");
        return;
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    std::erase(text, '\r');

    // The form steps aside while the viewer takes the client area; the main window's title and
    // status bar say that it waits for the viewer.
    const int window = Gui::Open_Text_Viewer(Text_Viewer_Title, text, Form_Dialog);
    const std::string root_title = Gui::Root_Title(), status = Gui::Status_Text(0);
    Gui::Set_Root_Title(std::string(Program_Title) + " - close the " + Text_Viewer_Title + " to go on");
    Gui::Set_Status_Text(0, std::string("close the ") + Text_Viewer_Title + " to go back to the form");
    if (Window_Part().Text_Window_Shown) Window_Part().Text_Window_Shown(window);
    // The main window's commands wait until the text window is closed; a close request of the
    // main window closes the text window and is left for the main loop.
    Gui::Wait_For_Pane_Close(window);
    Gui::Close_Text_Viewer(window, Form_Dialog);
    Gui::Set_Root_Title(root_title);
    Gui::Set_Status_Text(0, status);
}

void Show_Structure_In_Vesta() {
    const std::string path(Trim_Blanks(Window_Part().Program_State.vesta_path));
    if (path.empty()) return;
    // A path without quotes is the program itself, blanks and all; one with quotes is split
    // into the program and its options as written.
    std::vector<std::string> arguments =
        path.find('"') == std::string::npos ? std::vector<std::string>{path} : runtime::Command_Words(path);
    const std::string file = Trimmed_Code() + "_str.vesta";
    if (!runtime::File_Exists(file)) {
        Gui::Message_Box("Info_Message", "The file: " + file + " does not exist!", Gui::Box_Buttons::Ok,
                         Gui::Box_Icon::Information);
        return;
    }
    arguments.push_back(runtime::File_Argument(file));
    Gui::Launch_Options options;
    options.working_folder = runtime::Current_Folder();
    const std::string failure = Gui::Launch(arguments, options);
    if (!failure.empty()) LTMD_Messages::Show_Error_Box("VESTA could not be started: " + failure);
}

}  // namespace Nexalogui
