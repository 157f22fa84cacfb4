// Start-up state of the plotter: program texts, system settings, folders, the recent-files
// list, the outside programs and the command-line file.
//
// The configuration fills these at start; the root window's commands and the outside-program
// starts read them.
#pragma once

#include "plotter/shared/plot_preferences.hpp"

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

// The plotter's document in the sources: its rendered page is what the Help entries open where
// the installation has no document of its own, and curvello --help names it.
inline constexpr std::string_view Plotter_Document = "plotter/README.md";

// Program texts of the title, the about box and the preferences file.
inline constexpr int Program_Text_Short_Width = 30;
inline constexpr int Program_Text_Long_Width = 100;
inline std::string Program_Name = "Curvello-2006";
inline std::string Program_Version = "Version: 0.50";
inline std::string Program_Date = "June 2013";
inline std::string Program_Subtitle = "a Powder Diffraction graphic tool";
inline std::string Program_Platforms = "for Windows, Linux and MacOS";
inline std::string Home_Page_Address;  // 100
inline std::string Download_Address;   // 100

// System state. The tag and the separator are those of the system the program runs on.
inline constexpr int Folder_Width = 512;
inline std::string Os_Tag = "LINU";
inline std::string Path_Separator = "/";
inline std::string Line_Break = "\r\n";
inline std::string Start_Folder;          // the current folder when the program started
inline std::string Settings_File_Name = "curvo050.set";
inline std::string Recent_List_File_Name = "curvello.mlf";
inline std::string Settings_Folder;       // HOME/.vpf on this system
inline std::string Working_Folder;        // the last working folder; blank when none
inline std::string Current_Control_File;  // blank when none
inline std::string Current_Data_File;

// The five most recently opened files, most recent first (entry 1 first); "-" marks an empty
// entry. The File menu's items 40038, 40067, 40068, 40069 and 40070 show entries 1 to 5.
inline constexpr int Recent_File_Count = 5;
inline constexpr int Recent_File_Width = 200;
inline constexpr std::array<int, Recent_File_Count> Recent_File_Commands{40038, 40067, 40068, 40069, 40070};
inline std::array<std::string, Recent_File_Count> Recent_Files{"-", "-", "-", "-", "-"};

// Start-up state of the main program.
inline constexpr int Command_Line_File_Width = 256;
inline std::string Command_Line_File;   // the file of the first command-line argument
inline std::string Numor_Directory;     // 512: default folder of the numor commands
inline bool Numor_Directory_Set = false;
inline bool Detector_Mode_Flag = false;  // set when the 2-D detector mode returns

// Outside programs of the system that the preferences record does not hold (the editor,
// browser, readers, viewers, compression program and console prefix are its environment
// fields). Defaults of this system: the configuration sets them.
inline Program_Command Explorer_Program;  // 200
inline Program_Command Terminal_Program;  // 200

// The suite's programs, by the names the plotter starts them under (30 characters each); the
// kit's launcher maps them to the installed names.
inline std::string Rcf_Editor_Exe = "tabex";
inline std::string Structure_Viewer_Exe = "scenexa";
inline std::string Bond_Valence_Gui_Exe = "gnexalo";
inline std::string Representation_Gui_Exe = "gmodalis";
inline std::string Map_Viewer_Exe = "densmap";
inline std::string Dicvol_Exe = "dicvol06";
inline std::string Kvector_Search_Exe = "kvescan";
inline std::string Treor_Exe = "treor90";
inline std::string Data_Retrieval_Exe = "Numfetch";
inline std::string Ito_Exe = "ito15";
inline std::string Pair_Distribution_Exe = "pairdist";

}  // namespace Plotter
