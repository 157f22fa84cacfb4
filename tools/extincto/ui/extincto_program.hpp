// extincto: the program's dialog 102, its commands and its start.
//
// The dialog is described by its table (Check_Dialog_Table) and shown inside the root window;
// the info window of the search opens below it. Every command arrives as a message of the
// kit and is handled by Handle_Check_Message, which the main loop and the tests call.
#pragma once

#include <string>
#include <vector>
#include <string_view>

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

// Extincto's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Extincto_Document = "tools/extincto/README.md";

inline constexpr int Check_Dialog = 102;

// Controls of dialog 102.
namespace Field {
inline constexpr int Help = 9;
inline constexpr int Reflection_File = 1002;
inline constexpr int Browse = 1003;
inline constexpr int Crystal_System = 1005;
inline constexpr int Centred = 1006;
inline constexpr int Code = 1008;
inline constexpr int Angle_Label = 1009;
inline constexpr int Max_Angle = 1010;
inline constexpr int Fwhm_Label = 1011;
inline constexpr int Threshold = 1012;
inline constexpr int Fwhm_Distance = 1015;
inline constexpr int Title = 1018;
inline constexpr int Cell = 1020;
inline constexpr int Wavelength = 1022;
inline constexpr int Format = 1024;
inline constexpr int Sigma_Label = 1026;
inline constexpr int N_Sigma = 1027;
inline constexpr int Run = 1028;
inline constexpr int Exit = 1029;
}  // namespace Field

inline constexpr const char* Program_Caption = "Extincto Program";

// The table of dialog 102.
Gui::Dialog_Table Check_Dialog_Table();

// The record into the loaded dialog, and the dialog back into the record (State.input_error
// set, after its box, when the input cannot be used: a code or reflection file longer than
// its width, a cell text that is not six numbers, a real field that holds no number, no
// reflection file).
void Fill_Check_Dialog();
void Read_Check_Dialog();

// The Browse command: the file dialog, then what the chosen file offers for the other fields.
// Its folder becomes the current directory, where the report is written. A path longer than
// the file field (Hkl_File_Width) is refused with an error box and changes nothing.
void Choose_Reflection_File();

// Start-up: the kit and the root window (false when no window system can be reached), the
// message boxes and info window, the state, the starting conditions, the settings table.
bool Init_Extincto(int& argc, char** argv);
void Install_Extincto_Message_Boxes();
// The text pane of the search's info window; 0 while it is not open.
int Info_Window_Pane();
// The keyword file of the command line (the arguments after the program's name): its folder
// becomes the current directory, its name without an extension gets ".lmk". False after the
// error box when the argument cannot be used: a folder longer than Directory_Width, a file name
// longer than Keyword_File_Width or a code longer than Code_Width (refused, not cut), or a
// folder that cannot be entered.
bool Read_Command_Line_Argument(const std::vector<std::string>& arguments);
// Shows the dialog filled from the record (reading the keyword file first when one is named)
// and runs its loop until Exit or a close request; false when the keyword file was refused and
// no dialog was shown.
bool Extincto_Dialog();
// One message of the dialog's loop; false when it ends the loop.
bool Handle_Check_Message(const Gui::Message& message);
// The whole program on the record its main made (installed for the run); its exit status.
int Extincto_Main(int argc, char** argv, Extincto_Record& record);

}  // namespace Extincto
