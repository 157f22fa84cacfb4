// The environment tab of the preferences dialog (the suite's folder, the refinement program
// and the outside programs) and the dialog's three preferences-file buttons.
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/preferences/preferences_fields.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/preferences_file.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Plotter {

using namespace Preferences_Fields;

namespace {

// Moves the environment settings between the live Plot_Preferences and the tab's controls, and
// answers the tab's check boxes and choosers and the preferences-file buttons. There is no edit
// copy here: a chooser writes the record and then refreshes its field, because Apply later reads
// the text fields back over the record. Chooser_Name prepares what a chooser starts from and
// Chosen_Name decides whether its answer is taken. Loading a local file ends by refilling the
// whole dialog and redrawing the plot, so that both follow the settings now in force.
constexpr const char* Programs_Filter = "Programs files|*.exe;*|";
// Offers *.exe alone, while Programs_Filter also carries a bare * so that programs without that
// extension can be picked.
constexpr const char* Refinement_Exe_Filter = "Input executable Refinora File |*.exe|";

// The value a chooser starts from: the setting trimmed and cut to the chooser's 180 characters.
std::string Chooser_Name(std::string_view text) {
    const std::string_view trimmed = LTMD_Text_Utilities::Trim_Blanks(text);
    // Trims again after the cut, since cutting at 180 can leave a blank at the end that the first
    // trim did not see. A shorter text passes substr whole.
    return std::string(LTMD_Text_Utilities::Trim_Right(trimmed.substr(0, Chooser_Name_Width)));
}

// A chooser's choice, trimmed and whole: nothing when the chooser was cancelled, and nothing,
// after a box that says so, when the setting (of the width given) cannot hold it, so that a
// setting never names a shortened path, a file the user did not choose.
std::optional<std::string> Chosen_Name(std::string_view chosen, int width) {
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(chosen));
    // A choice made of blanks alone ends here too, like a cancelled chooser, and no box is shown.
    if (name.empty()) return std::nullopt;
    // A path of exactly the width still fits: with a width of 180, a name of 181 is the first to
    // be refused.
    if (name.size() > static_cast<std::size_t>(width)) {
        LTMD_Messages::Show_Error_Box("The path " + name + " is longer than the " + std::to_string(width) +
                                      " characters this setting keeps; it is not taken.");
        return std::nullopt;
    }
    return name;
}

// The program chosen for a field of a Program_Command; a cancelled chooser changes nothing.
void Choose_Program(Program_Command& command, int field, const char* title) {
    // The cut applies to the chooser's starting value alone; the answer is measured against
    // Program_Text_Width, so the two limits are independent.
    const std::optional<std::string> chosen =
        Chosen_Name(Gui::Open_File_Dialog(title, Programs_Filter, Chooser_Name(command.Text)), Program_Text_Width);
    if (!chosen) return;
    Set_Program_Command(command, *chosen, Program_Text_Width);
    // Shows the stored text at once. Left with its old text, the field would put the previous
    // program back at the next Apply, when GetFieldSubD_Pref_Environment reads it.
    Put_Text(field, command.Text);
}

void Save_Preferences(std::string_view mode) {
    // Starts as failed, so the box stays away only when the writer clears the flag. The writer's
    // own message is not shown.
    bool failed = true;
    std::string message;
    Write_Preferences_File(failed, message, mode);
    if (failed) LTMD_Messages::Show_Error_Box(Save_Preferences_Failed_Text);
}

void Loading_Box(const std::string& text) {
    Gui::Message_Box(Load_Preferences_Title, text, Kit_Box_Buttons(Box_Ok), Kit_Box_Icon(Icon_Information), 1);
}

// "Load local pref.": the current folder's preferences file, the same place "Save local
// pref." writes to. The path is kept whole: cut, it could name another file.
void Load_Local_Preferences() {
    std::error_code error;
    // The error_code form does not throw: on failure the folder is empty and error stays set for
    // the test below.
    const std::string folder = std::filesystem::current_path(error).string();
    const std::string path = std::string(LTMD_Text_Utilities::Trim_Right(folder)) + Shared_State().Path_Separator +
                             std::string(LTMD_Text_Utilities::Trim_Blanks(Shared_State().Settings_File_Name));
    // The folder's error must be tested first, because is_regular_file overwrites it, and an empty
    // folder would leave a path made of the separator and the file name. A directory of that name
    // counts as missing too.
    if (error || !std::filesystem::is_regular_file(path, error)) {
        Loading_Box(Local_Preferences_Missing_Text);
        return;
    }
    bool failed = true;
    std::string message;
    Read_Preferences_File(path, failed, message, Chooser_Name_Width);
    if (failed) {
        Loading_Box("ERROR: Reading local preferences file.\r" + std::string(LTMD_Text_Utilities::Trim_Right(message)) +
                    "The preferences default will be restore");
        // The defaults go in before the refill below, so that the tabs and the plot show them and
        // not what a failed read left behind.
        Default_Multi_Plot_Settings();
    }
    // Runs after a good and a failed read alike. It refreshes the edit copy as well, so edits not
    // yet applied are dropped and a later Apply starts from the values now loaded.
    Put_Preferences_Fields();
    Draw_Current_Plot();
}

// With the internal editor in use, the outside editor's field and button are disabled; the field
// keeps its text, which Apply still reads.
void Put_Editor_State(bool internal) {
    Set_State(Env_Editor, !internal);
    Set_State(Env_Editor_Button, !internal);
}

}  // namespace

void PutFieldSubD_Pref_Environment() {
    const Environment_Preferences_Record& env = Shared_State().Plot_Preferences.Environment_Preferences;
    Put_Text(Env_Install_Path, env.Install_Path);
    Put_Text(Env_Refinement_Exe, env.Refinement_Exe);
    Put_Checked(Env_Always_Save_Context, env.Always_Save_Context);
    Put_Text(Env_Editor, env.Editor_Program.Text);
    Put_Checked(Env_Use_Internal_Editor, env.Use_Internal_Editor);
    // Follows the check box just set, so the editor controls are right from the first filling,
    // before any field change arrives.
    Put_Editor_State(env.Use_Internal_Editor);
    Put_Text(Env_Browser, env.Browser_Program.Text);
    Put_Text(Env_Pdf_Reader, env.Pdf_Reader_Program.Text);
    Put_Text(Env_Cif_Viewer, env.Cif_Viewer_Program.Text);
    Put_Text(Env_Ps_Viewer, env.Ps_Viewer_Program.Text);
    Put_Text(Env_Compression, env.Compression_Program.Text);
    Put_Text(Env_Console_Prefix, env.Console_Prefix.Text);
}

// Reads the text fields alone; the two check boxes are left out because Environment_Field_Changed
// has already stored them. A typed text that is too long is cut to the setting's width, whereas a
// chooser's path is refused.
void GetFieldSubD_Pref_Environment() {
    Environment_Preferences_Record& env = Shared_State().Plot_Preferences.Environment_Preferences;
    env.Install_Path = Get_Cut_Text(Env_Install_Path, Install_Path_Width);
    env.Refinement_Exe = Get_Cut_Text(Env_Refinement_Exe, Program_Name_Width);
    // The pointers lead into the live record, so the loop below stores each command in place.
    const std::pair<int, Program_Command*> programs[] = {
        {Env_Editor, &env.Editor_Program},         {Env_Browser, &env.Browser_Program},
        {Env_Pdf_Reader, &env.Pdf_Reader_Program}, {Env_Cif_Viewer, &env.Cif_Viewer_Program},
        {Env_Ps_Viewer, &env.Ps_Viewer_Program},   {Env_Compression, &env.Compression_Program}};
    for (const auto& [field, command] : programs)
        Set_Program_Command(*command, Get_Cut_Text(field, Program_Text_Width), Program_Text_Width);
    // The console prefix is kept as a command too, but with a width of its own, so it stays out of
    // the loop.
    Set_Program_Command(env.Console_Prefix, Get_Cut_Text(Env_Console_Prefix, Console_Prefix_Width), Console_Prefix_Width);
}

bool Environment_Field_Changed(int control) {
    Environment_Preferences_Record& env = Shared_State().Plot_Preferences.Environment_Preferences;
    if (control == Env_Always_Save_Context) {
        env.Always_Save_Context = Get_Checked(control);
        return true;
    }
    if (control == Env_Use_Internal_Editor) {
        env.Use_Internal_Editor = Get_Checked(control);
        Put_Editor_State(env.Use_Internal_Editor);
        return true;
    }
    return false;
}

// The result tells whose button it was, not whether anything changed: a cancelled chooser or a
// failed save still returns true.
bool Environment_Button_Pressed(int control) {
    Environment_Preferences_Record& env = Shared_State().Plot_Preferences.Environment_Preferences;
    switch (control) {
        case Env_Install_Path_Button: {
            const std::optional<std::string> chosen = Chosen_Name(
                Gui::Select_Folder_Dialog("Select Refinora Directory", Chooser_Name(env.Install_Path)), Install_Path_Width);
            // Record and field change together or not at all; a cancelled or overlong choice
            // leaves both as they were.
            if (chosen) {
                env.Install_Path = *chosen;
                Put_Text(Env_Install_Path, env.Install_Path);
            }
            return true;
        }
        case Env_Refinement_Exe_Button: {
            const std::optional<std::string> chosen =
                Chosen_Name(Gui::Open_File_Dialog("Select Refinora Executable file", Refinement_Exe_Filter,
                                                  Chooser_Name(env.Refinement_Exe)),
                            Program_Name_Width);
            if (chosen) {
                env.Refinement_Exe = *chosen;
                Put_Text(Env_Refinement_Exe, env.Refinement_Exe);
            }
            return true;
        }
        case Env_Editor_Button: Choose_Program(env.Editor_Program, Env_Editor, "Select text editor program"); return true;
        case Env_Browser_Button:
            Choose_Program(env.Browser_Program, Env_Browser, "Select web navigator program");
            return true;
        case Env_Pdf_Reader_Button:
            Choose_Program(env.Pdf_Reader_Program, Env_Pdf_Reader, "Select PDF reader program");
            return true;
        case Env_Cif_Viewer_Button:
            Choose_Program(env.Cif_Viewer_Program, Env_Cif_Viewer, "Select CIF viewer program");
            return true;
        case Env_Ps_Viewer_Button:
            Choose_Program(env.Ps_Viewer_Program, Env_Ps_Viewer, "Select PostScript viewer program");
            return true;
        case Env_Compression_Button:
            Choose_Program(env.Compression_Program, Env_Compression, "Select Compression program");
            return true;
        // The two saves differ only in the mode text handed to the writer.
        case Pref_Save_Global_Button: Save_Preferences("global"); return true;
        case Pref_Save_Local_Button: Save_Preferences("local"); return true;
        case Pref_Load_Local_Button: Load_Local_Preferences(); return true;
        default: return false;
    }
}

}  // namespace Plotter
