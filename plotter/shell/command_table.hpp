// The root window's commands (menu 30001 and the tool bars): the resources that show them and
// the table that runs them.
#pragma once

#include <array>
#include <string>

namespace Plotter {

inline constexpr int Root_Menu_Number = 30001;
inline constexpr int About_Dialog_Number = 103;
inline constexpr int About_Name_Text = 1230;
inline constexpr int About_Version_Text = 1231;
inline constexpr int About_Picture = 1288;
inline constexpr int Exit_Command = 40005;
inline constexpr int Copy_Profile_Command = 40102;
inline constexpr int Quick_View_Command = 40030;

// First and last identifier of the root window's commands.
inline constexpr int First_Root_Command = 40002;
inline constexpr int Last_Root_Command = 40222;

// Message of the two commands that convert to 2theta or TOF when the loaded profiles do not
// share their scattering variable.
inline constexpr const char* Mixed_Variables_Message = "Profiles with diferent scat_var were loaded.";

// The commands that set states of the plot (mouse modes, calculation tools, plot views,
// navigation, display options): run by Run_View_Command.
inline constexpr std::array View_Command_Identifiers{
    40021, 40111, 40027, 40028, 40031, 40125, 40022,         // views, focus, target at centre
    40149, 40124, 40115, 40036, 40110, 40113, 40105,         // mouse modes, focus profile
    40095, 40099, 40194, 40146, 40150,                       // profile fitting
    40096, 40097, 40092, 40180, 40147, 40093, 40094,         // peak detection
    40138, 40139, 40159, 40148, 40144, 40145,                // background points
    40154, 40220, 40221, 40216, 40217, 40218, 40219, 40222,  // HKL Gen, spectral lines
    40133, 40106, 40109, 40116, 40118, 40119, 40136, 40137,  // navigation
};
// The commands that start outside programs and open documents: run by Run_Program_Command.
inline constexpr std::array Program_Command_Identifiers{
    40128, 40132, 40107, 40213, 40135, 40117, 40129, 40142,  // Ext. Applications
    40134, 40108, 40188, 40192, 40178, 40193, 40197, 40207,
    40082, 40085, 40084, 40086, 40076, 40121, 40156, 40130,  // Help
    40080, 40079,
    40104, 40161,                                            // tool bar
    40098, 40160, 40177, 40191,                              // save peaks and run
};

bool Is_View_Command(int command);
bool Is_Program_Command(int command);

// Runs the command's row; false, with nothing done, for an identifier without a row.
bool Run_Root_Command(int command);

// Registers the root window's menu bar, its four tool bars and the About dialog with the kit,
// and sets the menu bar.
void Load_Root_Menu();
void Register_Root_Tool_Bars();
void Register_About_Dialog();

// Command 40102: a copy of profile 1 at the next position, titled after profile 1's file;
// false, after the box, when the store is full or no profile is loaded.
bool Copy_First_Profile();

// The default folder of the numor commands: the current folder, ending with the separator, the
// first time; kept afterwards.
void Set_Up_Numor_Directory();

// The x-space commands 40042, 40043, 40017, 40089 and 40081.
void Change_Xspace_Command(int command);

// Command 40018: the About dialog, modal, loaded and filled by Fill_About_Dialog.
void Show_About_Dialog();
bool Fill_About_Dialog();
// The second text of the About dialog: the version and the date in their 30-character fields.
std::string About_Version_Line();

}  // namespace Plotter
