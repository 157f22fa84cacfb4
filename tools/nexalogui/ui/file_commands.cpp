// Files of the job: the command-line file, Open, Import CIF, the load that shows what it read,
// Save and Save as.
#include <filesystem>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "tools/nexalogui/job/input_file.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace Nexalogui {

namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;

constexpr const char* Input_Filter = "Nexalo Input File|*.lmk|";
constexpr const char* Cif_Filter = "Nexalo Input File|*.cif|";

// The folder of a file named with a directory becomes the current directory, as the file
// dialogs make it, so that the stem's file and the code's file in the current directory are
// one; the name comes back absolute then (a relative one would name another file from there).
std::string Enter_Folder_Of(const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\");
    if (separator == std::string::npos) return name;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(separator == 0 ? std::string("/") : name.substr(0, separator)), error);
    if (error) return name;
    const std::string absolute = (folder / name.substr(separator + 1)).string();
    fs::current_path(folder, error);
    return error ? name : absolute;
}

// Stem and code of a name chosen in a file dialog.
void Take_Chosen_Name(const std::string& chosen) {
    auto& in = Job_Part().Nexalo_Input;
    in.file_stem = Field_Text(Stem_Of_Name(Enter_Folder_Of(chosen)), File_Stem_Length);
    in.code = Field_Text(Code_Of_Stem(in.file_stem), Code_Length);
}

}  // namespace

void Take_Command_Line_File(int argc, char** argv) {
    auto& in = Job_Part().Nexalo_Input;
    in.file_stem.clear();
    if (argc < 2 || argv[1] == nullptr) return;
    const std::string argument = Field_Text(argv[1], 250);
    std::string stem = Stem_Of_Argument(argument);
    if (!stem.empty()) stem = Enter_Folder_Of(stem);
    in.file_stem = Field_Text(stem, File_Stem_Length);
    in.code = Field_Text(Code_Of_Stem(in.file_stem), Code_Length);
}

void Select_Input_File() {
    const std::string chosen = Gui::Open_File_Dialog(Program_Title, Input_Filter, Window_Part().Program_State.last_open_name);
    if (chosen.empty()) return;
    Window_Part().Program_State.last_open_name = chosen;
    Take_Chosen_Name(chosen);
}

void Import_Cif_File() {
    auto& in = Job_Part().Nexalo_Input;
    const std::string chosen = Gui::Open_File_Dialog(Program_Title, Cif_Filter, Window_Part().Program_State.last_cif_name);
    if (chosen.empty()) {
        in.code.clear();
        return;
    }
    Window_Part().Program_State.last_cif_name = chosen;
    Take_Chosen_Name(chosen);
    Import_Cif_To_Input_File(in);
}

void Read_Input_File() {
    const Load_Result result = Load_Input_File(Job_Part().Nexalo_Input);
    if (result == Load_Result::Read || result == Load_Result::Read_Error) Show_Input();
}

bool Write_Input_File(const std::optional<std::string>& kept_from) {
    const std::string code(Trim_Right(Job_Part().Nexalo_Input.code));
    // A blank code would name the file ".lmk", which no run reads.
    if (code.empty()) {
        LTMD_Messages::Show_Error_Box("Codefil is not defined");
        return false;
    }
    auto& in = Job_Part().Nexalo_Input;
    const std::string name = code + ".lmk";
    // A file that the reader refused at Open is not in the form: written over, its job would
    // be lost for an empty one. It is replaced only when the person says so.
    std::error_code error;
    const bool over_unread = !in.unread_file.empty() && std::filesystem::equivalent(name, in.unread_file, error);
    if (over_unread) {
        const int answer = Gui::Message_Box(Program_Title,
                                            "The file " + name + " could not be read when it was opened: the form does not "
                                            "hold its job. Replace the file with the job on the form?",
                                            Gui::Box_Buttons::Yes_No, Gui::Box_Icon::Exclamation, 2);
        if (answer != 1) return false;
    }
    const std::string failure = Write_Input_Lines(name, in, kept_from.value_or(name));
    if (!failure.empty()) {
        LTMD_Messages::Show_Error_Box(failure);
        return false;
    }
    if (over_unread) in.unread_file.clear();
    Mark_Form_Saved();
    return true;
}

void Save_Input_File_As() {
    auto& in = Job_Part().Nexalo_Input;
    const std::string chosen = Gui::Save_File_Dialog(Program_Title, Input_Filter, Window_Part().Program_State.last_save_name, "lmk");
    if (chosen.empty()) return;
    Window_Part().Program_State.last_save_name = chosen;
    const std::string kept_stem = in.file_stem, kept_code = in.code;
    // The copy holds what a Save under the old name writes: the lines the form does not hold
    // come from the job's own file (named before the dialog's folder becomes the current one),
    // never from a file the new name replaces.
    std::string own_file;
    if (const std::string old_code(Trim_Right(in.code)); !old_code.empty()) own_file = Absolute_File_Name(old_code + ".lmk");
    Take_Chosen_Name(chosen);
    if (!Write_Input_File(own_file)) {
        // The form still shows the job under its old name, which the next Save uses.
        in.file_stem = kept_stem;
        in.code = kept_code;
        return;
    }
    Show_Input();
}

bool Save_Command() {
    Read_Dialog_Input();
    if (Job_Part().Nexalo_Input.error_flag) return false;
    return Write_Input_File();
}

void Save_As_Command() {
    Read_Dialog_Input();
    if (!Job_Part().Nexalo_Input.error_flag) Save_Input_File_As();
}

}  // namespace Nexalogui
