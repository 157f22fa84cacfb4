// The editor's main window: the numbers of its menu, tool bar and main dialog 181, and what the
// main window offers beside the declarations of editor_state.hpp.
#pragma once

#include "platform/gui/kit_menus.hpp"

#include <array>
#include <string>
#include <vector>

namespace Editor {

inline constexpr const char* Main_Window_Title = "Editor of RCF Files";
inline constexpr int Main_Menu = 30001;
inline constexpr int Main_Tool_Bar = 30102;

// Main dialog 181: the job picture, the dated program line and the section buttons.
inline constexpr int Main_Dialog = 181;
inline constexpr int Job_Picture_Control = 1287;
inline constexpr int Program_Line_Control = 1389;
inline constexpr int Information_Group = 1015;
inline constexpr int General_Button = 1002;
inline constexpr int Patterns_Button = 1004;
inline constexpr int Phases_Button = 1005;
inline constexpr int Refinement_Button = 1030;
inline constexpr int Constraints_Button = 1457;
inline constexpr int Restraints_Button = 1006;
inline constexpr int Output_Button = 1008;
inline constexpr std::array<int, 7> Section_Buttons{General_Button,    Patterns_Button,    Phases_Button, Refinement_Button,
                                                    Constraints_Button, Restraints_Button, Output_Button};
// The picture control's size in pixels (242 x 176 dialog units).
inline constexpr int Job_Picture_Width = 363;
inline constexpr int Job_Picture_Height = 286;

// The About dialog.
inline constexpr int About_Dialog = 102;
inline constexpr int About_Version_Text = 1001;
inline constexpr int About_Date_Text = 1003;

// Menu commands and the popups that can be switched as a whole.
namespace Command {
inline constexpr int Exit_Bar = 40005, New = 40006, Open = 40007, Save = 40008, Save_As = 40009;
inline constexpr int Exit = 40012, Run_Refinora = 40013, Cif_Import = 40015, Shelx_Import = 40017;
inline constexpr int Simple_Template = 40018, Manual = 40020, About = 40021, Print = 40022;
inline constexpr int View_Rcf = 40023, View_Out = 40025, Reload = 40036, Preview = 40037;
inline constexpr int Vernadin = 40038, Modalis = 40039, Vaviru = 40040, Close = 40041;
inline constexpr int Irf_Template = 40045, Densmap = 40102;
inline constexpr int Editor_Popup = 40002, User_Tools_Popup = 40042;
}  // namespace Command
inline constexpr int First_User_Tool_Command = 40043;

// The job-dependent menu entries (the Editor popup 40002 aside) switched by Set_File_Menu_State.
inline constexpr std::array<int, 8> Job_Menu_Entries{Command::Close, Command::Save,     Command::Save_As,
                                                     Command::Reload, Command::Print,  Command::View_Rcf,
                                                     Command::View_Out, Command::Run_Refinora};

// The sixteen view entries of the Editor popup, in the order their files are looked for.
struct View_Entry {
    const char* extension;
    int command;
    const char* text;
};
inline constexpr std::array<View_Entry, 16> View_Entries{{
    {"rcf", 40023, "Input Control File (.RCF)"},
    {"dat", 40029, "Input Data File (.DAT)"},
    {"irf", 40010, "Instrument Resolution File (.IRF)"},
    {"shp", 40011, "Numerical Profile File (.SHP)"},
    {"cor", 40019, "Intensity Correction File (.COR)"},
    {"mic", 40030, "Microstructural File (.MIC)"},
    {"out", 40025, "General Output File (.OUT)"},
    {"sym", 40032, "Symmetry Output File (.SYM)"},
    {"bac", 40026, "Background File (.BAC)"},
    {"sum", 40024, "Summary Information File (.SUM)"},
    {"sub", 40027, "Profile Output File (.SUB)"},
    {"hkl", 40028, "Reflections Output File (.HKL)"},
    {"int", 40031, "Integrated Intensities File (.INT)"},
    {"atm", 40033, "Atom List File (.ATM)"},
    {"dis", 40034, "Distances/Angles/BVS File (.DIS)"},
    {"inp", 40035, "Fourier Input File (.INP)"},
}};

// Menu 30001 as it stands now: the user tools of the settings in the User Defined popup, each
// entry's enabled state as the window shows it, the popups 40002 and 40042 as switched.
std::vector<Gui::Menu_Item> Editor_Menu_Bar();
// Sets the menu bar anew from Editor_Menu_Bar (after the user tools or a popup's state changed).
void Rebuild_Editor_Menu();
// Whether a popup (Command::Editor_Popup, Command::User_Tools_Popup) takes choices now.
bool Editor_Popup_Enabled(int popup);
// The dialog's own picture back into the picture control (New and Close, no job picture).
void Show_Default_Job_Picture();

}  // namespace Editor
