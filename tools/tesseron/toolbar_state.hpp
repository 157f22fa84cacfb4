// The toolbar's run-time state and its settings (the content of tesseron.set).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/runtime/program_record.hpp"

namespace Tesseron {

// Widths of the fixed-length fields; a value is cut to its width where it is stored.
inline constexpr std::size_t Directory_Width = 512;
inline constexpr std::size_t Name_Width = 1024;
inline constexpr std::size_t Type_Width = 5;
inline constexpr std::size_t Command_Width = 128;
inline constexpr std::size_t Setting_Width = 512;
inline constexpr std::size_t Behaviour_Width = 10;
inline constexpr std::size_t Tool_Label_Width = 20;
// A tool's program is a path like the editor's: as wide as the other program settings.
inline constexpr std::size_t Tool_Program_Width = Setting_Width;
inline constexpr int Max_Tools = 3;

// What every part of the toolbar shares for the whole run. Texts are held without trailing
// blanks; a blank field is an empty text.
struct Toolbar_State {
    std::string os_tag;          // "WIND", "LINU" or "MACO"
    char separator = '/';        // the system's directory separator
    std::string install_dir;     // $REFINORA ending with the separator; empty when unset
    std::string help_dir;        // install_dir + "Help/" on Windows, + "Html/" elsewhere
    std::string docs_dir;        // install_dir + "Docs/"
    std::string dimension_file;  // install_dir + "refinora.dim"
    std::string terminal_command;
    std::string file_manager_command;
    std::string working_dir;     // always ending with the separator; the current directory
    std::string file_name;       // the current file, without directory
    std::string code_file;       // the current code: the file name before its dot
    std::string file_type;       // up to 5 characters after that dot
    std::string data_file;       // the data file the refinement command last chose
    bool quit_requested = false;
    int editor_child = -1;       // the built-in editor's window, -1 when none is open
};

// One user tool of the "External Programs" menu.
struct Toolbar_Tool {
    std::string label;    // at most 20 characters
    std::string program;  // at most Tool_Program_Width characters
};

struct Toolbar_Settings {
    bool run_mapsynth = false;
    bool run_curvello_2006 = false;
    bool run_curvello = false;
    bool run_scenexa = false;
    bool run_vesta = false;
    bool run_console_refinement = false;
    std::string refinement_program = "wrefx";  // "refx" whenever run_console_refinement is set
    std::string behaviour = "Expose";          // "onTop" keeps the window above the others
    std::string editor;                        // empty: the toolbar's own editor window
    std::string vesta;
    std::string browser;
    std::string pdf_viewer;
    std::string ps_viewer;
    std::string console_prefix;
    std::string last_directory;
    int tool_count = 0;  // 0 to 3: tools 1 to tool_count are defined
    std::array<Toolbar_Tool, Max_Tools> tools{};
};

// The program's record: made by its main and installed for the run; State() and Settings()
// reach the installed record's parts. A reset is a newly made record.
struct Toolbar_Record {
    Toolbar_State State;
    Toolbar_Settings Settings;
    // The "External Programs" menu is enabled (some user tool is defined).
    bool External_Programs_Enabled = false;
};
inline Toolbar_Record& Program_Record() { return runtime::Current_Record<Toolbar_Record>(); }
inline Toolbar_State& State() { return Program_Record().State; }
inline Toolbar_Settings& Settings() { return Program_Record().Settings; }

}  // namespace Tesseron
