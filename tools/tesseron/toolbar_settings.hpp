// The settings file tesseron.set: starting values, reading, the lines written, writing.
//
// Other programs of the suite read the same file for two lines ("  LastDirectory = " and
// "  VESTA = "), by the one key rule of the file: the first 5 characters of the left-adjusted
// line are the key, the value is what follows the first "=".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tesseron/toolbar_state.hpp"

namespace Tesseron {

// The settings' starting values for the system ("WIND", "LINU" or "MACO").
void Set_Starting_Settings(Toolbar_Settings& settings, std::string_view os_tag);

// Where tesseron.set is: install_dir + "tesseron.set" on Windows; elsewhere
// $HOME/.vpf/tesseron.set ("tesseron.set" in the current folder when HOME is unset).
std::string Settings_File_Path(const Toolbar_State& state);

// Takes the lines of a settings file into the settings, each by its key, each line whole: a
// value is cut only to its field's width, so that what the writer leaves reads back as it was.
// A key line with a blank value blanks its setting (a blank browser or prefix was cleared by
// the user), except the behaviour, which is never written blank; a setting whose key the file
// never names keeps its starting value. Returns the values of
// the "LastDirectory" lines met, in file order (each already ending with the separator), for
// the caller to enter; blank ones are left out.
std::vector<std::string> Apply_Settings_Lines(const std::vector<std::string>& lines, Toolbar_Settings& settings,
                                              char separator);

// Reads the file of Settings_File_Path into Settings when it exists; a "LastDirectory" that can
// be entered becomes the working and the current directory. False when there was no file.
bool Read_Toolbar_Settings();

// The file's lines as the toolbar writes them.
std::vector<std::string> Settings_File_Lines(const Toolbar_Settings& settings);

// Writes the lines whole (a temporary file renamed over the old one), making the folder first
// when it does not exist. An empty text, or what went wrong (the old file is then as it was).
std::string Write_Settings_File(const std::string& path, const std::vector<std::string>& lines);

// Records the current directory as the last directory and writes the settings file. With a
// mode whose first 10 characters are "dialog_box" it then says where the file went; any other
// mode writes silently. A file that cannot be written is said in an error box.
bool Write_Toolbar_Settings(std::string_view mode);

}  // namespace Tesseron
