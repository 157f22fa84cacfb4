// The bond-valence front-end's window program: start-up, main window, the job form (dialog 101),
// the commands of its menu and tool bar, the run of the bond-valence program and its results.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/program_record.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"

namespace Nexalogui {

// Nexalogui's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Nexalogui_Document = "tools/nexalogui/README.md";

inline constexpr const char* Program_Title = "Nexalo GU-Interface";
// The window that shows a job's files and results.
inline constexpr const char* Text_Viewer_Title = "Nexalo Text Editor";

// Menu 30001, tool bar 30101, the form and the small dialog shown while the program runs.
inline constexpr int Main_Menu = 30001;
inline constexpr int Main_Tool_Bar = 30101;
inline constexpr int Form_Dialog = 101;
inline constexpr int Running_Dialog = 105;

namespace Commands {
inline constexpr int Run = 40002;
inline constexpr int Help = 40003;
inline constexpr int Exit_Bar = 40004;
inline constexpr int New = 40005;
inline constexpr int Open = 40006;
inline constexpr int Bvs_Files = 40007;
inline constexpr int Save = 40008;
inline constexpr int Save_As = 40009;
inline constexpr int Trcf_Files = 40010;
inline constexpr int Exit = 40011;
inline constexpr int View_Calculations = 40012;
inline constexpr int Import_Cif = 40013;
inline constexpr int Summary_File = 40014;
inline constexpr int Run_Vesta = 40015;
inline constexpr int Edit_Input_File = 40102;
}  // namespace Commands

// Controls of the form (dialog 101). The two option groups are one control each: the map kind
// (options 1031, 1028, 1032 of the layout are its options 1 to 3) and the map output (1037,
// 1038, 1039).
namespace Form {
inline constexpr int Banner = 1024;
inline constexpr int Code = 1002;
inline constexpr int Working_Directory = 1022;
inline constexpr int Browse = 1023;
inline constexpr int Title = 1004;
inline constexpr int Space_Group = 1006;
inline constexpr int Cell = 1012;
inline constexpr int Distances = 1009;
inline constexpr int Restraints = 1011;
inline constexpr int Atom_Count = 1020;
inline constexpr int Dmax = 1014;
inline constexpr int Tolerance = 1016;
inline constexpr int Atom_Grid = 1013;
inline constexpr int Map_Kind = 1031;
inline constexpr int Soft = 1036;
inline constexpr int Map_Parameters = 1029;
inline constexpr int Map_Output = 1037;
inline constexpr int Parameter_Count = 1025;
inline constexpr int Parameter_Grid = 1015;
inline constexpr int Command_Count = 1035;
inline constexpr int Command_Grid = 1033;
inline constexpr int Help_Button = 9;
}  // namespace Form

// Rows the grids hold at most.
inline constexpr int Max_Atom_Rows = 10000;
inline constexpr int Max_Parameter_Rows = Max_Form_List_Lines;
inline constexpr int Max_Command_Rows = Max_Form_List_Lines;
inline constexpr int Max_Atom_Count = 450000;

// Values set at start-up and kept for the whole run.
struct Program_State_Type {
    std::string installation_directory;  // REFINORA; blank when unset
    std::string system_tag;              // "WIND", "LINU" or "MACO"
    char path_separator = '/';
    std::string settings_file;
    std::string vesta_path;              // "VESTA" line of the settings file; blank when none
    // The last name chosen in each file dialog, where the next one starts.
    std::string last_open_name, last_cif_name, last_save_name;
};

// The window's part of the program's record.
struct Nexalo_Window_State {
    Program_State_Type Program_State;
    // Called once the text-editor window shows a file, with the window's handle (tests read the
    // window there; unset, nothing is called).
    std::function<void(int window)> Text_Window_Shown;
    // The form's contents when the job was last shown, saved or read: what counts as unedited.
    std::vector<std::string> Saved_Contents;
};
inline Nexalo_Window_State& Window_Part() { return runtime::Current_Record<Nexalo_Window_State>(); }

// The program's record: made by its main and installed for the run (Nexalogui_State_Scope). A
// reset is a newly made record.
struct Nexalogui_State {
    Nexalo_Job_State Job;
    Nexalo_Window_State Window;
};

// Installs both parts of a record for the lifetime of the scope (the program's main, or a
// test), then puts back the parts installed before.
class Nexalogui_State_Scope {
public:
    explicit Nexalogui_State_Scope(Nexalogui_State& state) : parts_(state.Job, state.Window) {}

private:
    runtime::Parts_Scope<Nexalo_Job_State, Nexalo_Window_State> parts_;
};

// ---- start-up and the main window ----------------------------------------------------------
// The whole program on the record its main made (installed for the run).
int Gnexalo_Main(int argc, char** argv, Nexalogui_State& state);
void Open_Main_Window();
// The system tag and separator, the settings file and its VESTA line.
void Take_Program_Settings();
// Handles one message of the main loop; false when the program is to end.
bool Handle_Main_Message(const Gui::Message& message);
void Run_Command(int command);
void Help_Command(bool button_form);
void Select_Working_Directory();

// ---- the form (dialog 101) ----------------------------------------------------------------
void Register_Form_Dialogs();
// Loads the form with its banner and the row labels it opens with.
void Load_Form();
void Show_Input();
void Read_Dialog_Input();
void Resize_Input_Grid(int field);
// What the person can edit on the form now (the working directory left out), to tell whether
// it changed since the last time the form showed the job or the job was saved.
std::vector<std::string> Form_Contents();
void Mark_Form_Saved();
bool Form_Modified();
// Asks before the edits on the form are dropped: Yes saves (the question stays unanswered when
// the save fails), No drops them, Cancel stays. True when the caller may go on.
bool Ask_Before_Discarding_Edits();

// ---- files of the job -----------------------------------------------------------------------
void Take_Command_Line_File(int argc, char** argv);
void Select_Input_File();
void Import_Cif_File();
void Read_Input_File();
// Writes the job as code + ".lmk" in the current directory, keeping the lines that the form
// does not hold of the file kept_from (the file written when not given; none when blank); false
// (after a message) when the code is blank or the file cannot be written. Over the file that the
// last Open could not read it asks first, and writes nothing unless the answer is Yes.
bool Write_Input_File(const std::optional<std::string>& kept_from = std::nullopt);
// Asks for a new name and writes the job under it; a cancelled question writes nothing.
void Save_Input_File_As();
// Save and Save as: the form read and checked first.
bool Save_Command();
void Save_As_Command();

// ---- running the bond-valence program ---------------------------------------------------
void Run_Command_Sequence();
// Runs the program on the code (the stem when the code is blank) in the current directory and
// waits; false (after a message) when it could not run or ended with a failure status.
bool Run_Nexalo(const std::string& program);
void Show_Text_File(const std::string& extension, const std::optional<std::string>& name = std::nullopt);
void Show_Structure_In_Vesta();

}  // namespace Nexalogui
