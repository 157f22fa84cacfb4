// The toolbar's start-up values, its current file and the file-type table.
//
// The current file is known by its code (the name before its dot) and its type; the names
// handed to other programs are built from the code and looked for in the working directory,
// which is always the process's current directory.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tesseron/toolbar_state.hpp"

namespace Tesseron {

// Fills the state's system fields and directories from the environment ($REFINORA), gives the
// settings their starting values and reads the settings file (which may enter its last
// directory); then the help and documents folders.
void Toolbar_Startup();

// Takes the file of the command line (the arguments after the program's name): only with one
// or two arguments is the first taken. Its directory part becomes the working directory (and
// the current one); without one, the current directory is the working directory.
void Take_Command_Line_File(const std::vector<std::string>& arguments);

// The index of the last directory separator ("/" or "\") of a text, npos when none.
std::size_t Last_Separator(std::string_view text);

// The working directory as the status bar shows it: whole up to 75 characters, else its first
// 5 characters, "..." and its last 67.
std::string Directory_Label(std::string_view directory);

// A file name split at the dot of its extension (its last dot): the code before it and up to 5
// characters after it (trailing blanks removed); without a dot the whole name is the code and
// the type is empty. "quartz.300K.rcf" gives the code "quartz.300K" and the type "rcf".
struct Code_And_Type {
    std::string code, type;
};
Code_And_Type Split_Code(std::string_view file_name);

// Takes a file chosen in a dialog as the current file (the directory part becomes the
// working directory, the type in capitals). False, with nothing changed, for a name without
// directory part.
bool Take_Chosen_File(std::string_view chosen);

// Forgets the current file: blank code and type.
void Clear_Current_File();

// One entry of the File menu's file types: its command, menu text, the extension whose files
// enable it, and the filter it hands to the file dialog.
struct File_Type_Row {
    int command;
    const char* menu_text;
    const char* extension;  // "atm": the entry is enabled by a file *.atm
    const char* description;
    const char* patterns;
    std::string Filter() const { return std::string(description) + "|" + patterns + "|"; }
};
extern const std::array<File_Type_Row, 34> File_Type_Rows;
// The filter of "Search Input Files": seven choices, control files first.
extern const char* const Search_Input_Filter;

// The extensions (in lower case, without the dot) of the files in the folder, and whether the
// folder holds a file of one extension; letter case is ignored, as the suite's files often
// carry upper-case extensions. A folder that cannot be listed holds none.
std::set<std::string> Folder_Extensions(const std::string& folder);
bool Folder_Has_Extension(const std::string& folder, std::string_view extension);

// The name of the file code + ending when it exists in the current directory (its name as it
// is on disk), else nothing; a blank code gives nothing.
std::optional<std::string> Code_File(std::string_view code, std::string_view ending);

// Whether the control file names its data itself, so that no data file has to be chosen: of
// its first five lines (20 characters each), one holds "NPATT", or a "!Job" line is followed by
// a line whose first value is greater than 1 in size (that line not counted). A file that
// ends early, or a value that cannot be read, settles nothing.
bool Control_File_Needs_No_Data(const std::string& control_file);

}  // namespace Tesseron
