// The plotter's start-up configuration: program texts, the system's separator and outside
// programs, the installation and settings folders, the last working folder, the refinement's
// current control file, and the recent-files items of the File menu.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Plotter {

// Program texts, main-window defaults, the system's tag, separator and programs, the start
// folder, the preferences file name and the empty recent-files list. False when the program
// cannot go on (a system other than Windows, Linux and macOS, or a version text without "."),
// after the error box has said why.
bool init_configure();

// The tag, separator, line break, outside programs and program names of one system ("WIND",
// "LINU" or "MACO"); false, with nothing changed, for any other tag.
bool Configure_System(std::string_view os_tag);

// The preferences file name of a version text: "curvo", the character before the last ".",
// the two after it, ".set" ("Version: 0.50" gives "curvo050.set"); the text is taken as its
// 30-character field, so missing characters are blanks. nullopt when the text has no ".".
std::optional<std::string> Settings_File_Name_Of_Version(std::string_view version);

// The folder of the suite's refinement program (Refinement_Exe) beside the plotter or on PATH;
// blank when it is in neither.
std::string Suite_Programs_Folder();

// Installation path (REFINORA; without it the folder of the suite's programs), settings
// folder, last working folder (which becomes the current folder) and the refinement's current
// control file.
void init_directories();

// The readers of the three start files: the whole file in, what it gives out. Nothing here
// shows a box or touches a folder.
struct Last_Folder_Read {
    bool found = false;   // the file gave a folder line (tesseron.set: its key line)
    std::string folder;   // without trailing blanks; may be blank
};
// tesseron.set: the first line, left-adjusted and cut to 132 characters, that is neither blank
// nor a comment ("!") and whose first five characters in upper case are "LASTD"; the folder is
// what follows its first "=" (the whole line without one), left-adjusted.
Last_Folder_Read Tesseron_Last_Folder(std::string_view text);
// curvello.dir: its first line (512 characters) when there is one.
Last_Folder_Read Curvello_Dir_Folder(std::string_view text);
// refinora.dir: the current control file of line 1 (a folder, 512 characters) and line 2 (the
// file, 132 characters): line 2 alone when it holds a separator, else line 1 followed by line 2
// (both without trailing blanks); blank when line 2 is missing or blank.
std::string Refinora_Dir_Control_File(std::string_view text);

// The five recent-files items of the File menu from Recent_Files: "n. <Empty>" and greyed for
// an entry "-", else "n. " and the name, enabled.
void Update_Recent_Files_Menu();

}  // namespace Plotter
