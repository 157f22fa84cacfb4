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

// System state. The tag and the separator are those of the system the program runs on.
inline constexpr int Folder_Width = 512;

// The five most recently opened files, most recent first (entry 1 first); "-" marks an empty
// entry. The File menu's items 40038, 40067, 40068, 40069 and 40070 show entries 1 to 5.
inline constexpr int Recent_File_Count = 5;
inline constexpr int Recent_File_Width = 200;
inline constexpr std::array<int, Recent_File_Count> Recent_File_Commands{40038, 40067, 40068, 40069, 40070};

// Start-up state of the main program.
inline constexpr int Command_Line_File_Width = 256;

}  // namespace Plotter
