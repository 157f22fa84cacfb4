// hklmergew: the data-reduction front-end's window, form, commands and text viewer.
//
// The root window holds the form (dialog 102) that shows the control record of
// tools/hklmergew/reduction_setup.hpp; the commands save it as a .hkm file, start hklmerge on its
// code (an argument vector, standard input closed, waited for) and show the .out, .int and .rej
// files hklmerge wrote in a child window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/program_record.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace Hklmergew {

// Hklmergew's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Hklmergew_Document = "tools/hklmergew/README.md";

// ---- Resources -----------------------------------------------------------------------------------

inline constexpr int Form_Dialog = 102;
inline constexpr int About_Dialog = 104;

namespace Command {
inline constexpr int File_Menu = 40001;
inline constexpr int New = 40002;
inline constexpr int Open = 40003;
inline constexpr int Help_Menu = 40004;
inline constexpr int Save = 40005;
inline constexpr int Print = 40006;
inline constexpr int Exit = 40007;
inline constexpr int Run = 40008;
inline constexpr int View_Menu = 40009;  // also the tool-bar button "View the final Output Information"
inline constexpr int Manual = 40010;
inline constexpr int About = 40011;
inline constexpr int View_Output = 40012;
inline constexpr int View_Input = 40013;
inline constexpr int View_Rejected = 40014;
inline constexpr int View_Intensities = 40015;
}  // namespace Command

// Controls of the form, by number.
namespace Field {
inline constexpr int Help_Button = 9;
inline constexpr int Code = 1004;
inline constexpr int Title = 1002;
inline constexpr int Cell = 1006;
inline constexpr int Space_Group = 1008;
inline constexpr int Input_File = 1011;
inline constexpr int Browse = 1012;
inline constexpr int Data_Format = 1014;
inline constexpr int Wavelength = 1016;
inline constexpr int Friedel = 1017;
inline constexpr int Transformation = 1019;
inline constexpr int Propagation_Vector = 1021;
inline constexpr int Average_K_Domains = 1022;
inline constexpr int Powder = 1024;
inline constexpr int Twin = 1025;
inline constexpr int Twin_Name = 1027;
inline constexpr int Twin_Type = 1030;
inline constexpr int Twin_Space_Group = 1032;
inline constexpr int Diffractometer = 1034;
inline constexpr int Domains = 1037;
inline constexpr int Domain_Grid = 1038;
inline constexpr int UB_Matrix = 1042;
inline constexpr int UB_Transformation = 1043;
inline constexpr int Scale = 1045;
inline constexpr int About_Version = 1047;
}  // namespace Field

inline constexpr const char* Root_Title_Text = "GUI Hklmerge Program";
inline constexpr const char* Viewer_Title = "Hklmerge Text Editor";
// What the root window says while the viewer is open and every command waits for it.
inline constexpr const char* Viewer_Waiting_Title = "GUI Hklmerge Program - close the Hklmerge Text Editor to go on";
inline constexpr const char* Viewer_Waiting_Label = "Waiting:";
inline constexpr const char* Viewer_Waiting_Status = "close the Hklmerge Text Editor to go back to the form";
inline constexpr const char* Work_Directory_Label = "Work Directory:";
// The size the viewer keeps where the client area is smaller (or not laid out).
inline constexpr int Viewer_Least_Width = 760, Viewer_Least_Height = 560;

// ---- Program state -------------------------------------------------------------------------------

struct Program_State {
    std::string System_Tag = "UNIX";  // "WIND" on Windows
    char Path_Separator = '/';
    std::string Working_Directory;  // shown in the status bar
    std::string Current_Directory;  // where the program started
    std::string Installation_Directory;  // REFINORA, blank when not set
    // The form holds edits that are not in a saved file: Exit, a close request, New and Open
    // ask before they are dropped, and Run saves them first.
    bool Modified = false;
    // The file the text viewer shows or showed last, and its child window (-1 while closed).
    std::string Viewer_File;
    int Viewer_Window = -1;
};
inline Program_State& Program_Part() { return runtime::Current_Record<Program_State>(); }

// The program's record: made by its main and installed for the run (Hklmergew_State_Scope). A
// reset is a newly made record.
struct Hklmergew_State {
    Reduction_State Reduction;
    Program_State Program;
};

// Installs both parts of a record for the lifetime of the scope (the program's main, or a
// test), then puts back the parts installed before.
class Hklmergew_State_Scope {
public:
    explicit Hklmergew_State_Scope(Hklmergew_State& state) : parts_(state.Reduction, state.Program) {}

private:
    runtime::Parts_Scope<Reduction_State, Program_State> parts_;
};

// ---- Window and commands -------------------------------------------------------------------------

// The program on the record its main made (installed for the run): start, message loop and end.
// Returns 0, or 1 when the file of the command line could not be read or the window kit could
// not start.
int Hklmergew_Main(int argc, char** argv, Hklmergew_State& state);
// Menu, tool bar, status bar, dialogs and message boxes of the program (kit started).
void Install_Resources();
// "Save", "Print" and "Run" together.
void Set_File_Commands_Enabled(bool enabled);
// The start with the command line's arguments (without the program name), up to the form
// shown; false when the program ends (the file of the command line could not be read).
bool Start_Hklmergew(const std::vector<std::string>& arguments);
// One message of the loop; false when the loop is left.
bool Handle_Message(const Gui::Message& message);
void Handle_Reduction_Command(int command);
void Handle_Form_Button(int button);

// Shows the file code + "." + extension, or the full name when one is given, in the child
// window until it is closed; a missing file is said in a box.
void View_Text_File(std::string_view extension, const std::optional<std::string>& full_name = std::nullopt);
// The two halves of View_Text_File: the child window opened on the file (its handle, -1 when
// the file does not exist), and the wait for a close request that closes it again.
int Open_Text_Viewer(const std::string& name);
void Wait_For_Viewer_Close(int window);

// ---- The form ------------------------------------------------------------------------------------

// The tables of the form and of the About box.
void Register_Dialogs();

void Show_Setup_In_Form();
// The check before a save: reads the controls into the record; a failed check shows its box and
// sets Command_Status to 1.
void Read_Setup_From_Form();
// The rules of a changed field: the field that was left and the one that was entered (equal
// when a control changed its value without a change of focus).
void Handle_Form_Field_Change(int field_left, int field_entered);
// The field-changed message of the kit as the two fields above: a text is reported as it is
// left, a check box, list or spin as it changes.
void Handle_Form_Field_Message(const Gui::Message& message);

}  // namespace Hklmergew
