// The preferences file (curvo050.set): the plot preferences and the main-window values as a
// text of 59 fixed-layout lines, written whole and read back.
#pragma once

#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"

#include <string>
#include <string_view>

namespace Plotter {

inline constexpr int Preferences_Message_Width = 512;
// Bounds of the window size read from a file: a size outside them is brought to the nearer one.
inline constexpr int Window_Size_Min = 100;
inline constexpr int Window_Size_Max = 10000;

// The text of the file for the two records: 59 lines, each ending with a line feed.
std::string Preferences_File_Text(const Plot_Preferences_Record& preferences,
                                  const Main_Window_Preferences_Record& main_window);

struct Preferences_Read {
    bool failed = true;
    std::string message;  // the reason when failed
};
// Reads a file's text into the two records, line by line; at the first line that ends the
// reading the result says why, and what was read before stays in the records. Files without
// the refinement-program and console-prefix lines (after the compression program) are read as
// well. The choices read (styles, fonts, positions, kinds, granularity, levels) and the window
// size are brought into their ranges, so no value read can stand outside its list.
Preferences_Read Read_Preferences_Text(std::string_view text, Plot_Preferences_Record& preferences,
                                       Main_Window_Preferences_Record& main_window);

// Where the file lives. "local": the current folder. Any other mode: on Windows the
// installation folder (the start folder when it is blank), elsewhere HOME/.vpf (blank without
// HOME). The file name is Settings_File_Name.
std::string Preferences_File_Path(std::string_view mode);

// The preferences file read at start: the current folder's when it exists, else the global
// one; blank when neither exists.
std::string Start_Preferences_File();

// Writes Plot_Preferences and Main_Window_Preferences to the file of the mode, through a
// temporary file renamed over it; HOME/.vpf is made when missing. failed is false when the file
// stands whole; otherwise message is "Unable to write setting file" and any earlier file is
// unchanged.
void Write_Preferences_File(bool& failed, std::string& message, std::string_view mode);

// Reads the file at path (trimmed) into Plot_Preferences and Main_Window_Preferences; on
// failure the message, cut to message_width, says why.
void Read_Preferences_File(std::string_view path, bool& failed, std::string& message,
                           int message_width = Preferences_Message_Width);

}  // namespace Plotter
