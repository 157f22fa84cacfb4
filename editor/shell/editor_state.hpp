// The shell's part of the editor's state (Shell_State): the current job (Editor_File_State) and
// the settings of tabex.set (Editor_Settings), with the operations of the editor's shell on them:
// the main window, the control files, the settings, the job-file viewer and the refinement run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/program_record.hpp"

namespace Editor {

// The current job. The job code is also entry 0 of the model's file-name list, so the model
// code sees it as the job's code; this copy is the one the editor's operations set.
struct Editor_File_State {
    std::string Job_Code;            // 512: folder and base name of the .rcf, blank: no job
    bool Written_By_Save = false;    // Save wrote the model since it was loaded or made
    bool Created_In_Editor = false;  // New or a template made the job
    std::array<int, 7> File_Stamp{};  // size, year, month, day, hour, minute, second; 0: none
    std::string Picture_File;        // 255: the job picture last looked for
    // Edits are tracked (Save clears it, any dialog OK that stores sets it) so that Close,
    // Exit, Open and Run can ask before discarding them.
    bool Modified = false;
};

struct Editor_Tool {
    int Menu_Number = 0;
    std::string Menu_Text;     // whole; the menu shows its first 20 characters
    std::string Command_Line;  // whole
};

inline constexpr int Max_User_Tools = 10;

struct Editor_Settings {
    std::string OS_Tag = "UNIX";      // "WIND" on Windows, else "UNIX"
    char Separator = '/';
    // The texts are kept whole: cut to a field, they would be written back cut at exit.
    std::string Installation_Folder;  // REFINORA, blank when unset
    std::string Help_Folder;          // installation folder, separator, "tabex_htman", separator
    std::string Editor;               // outside text editor; blank: the built-in viewer
    std::string Refinora;             // the refinement program's command
    std::string Browser;              // web browser on Unix-like systems
    std::string LastDirectory;
    int Tool_Count = 0;
    std::array<Editor_Tool, Max_User_Tools> Tools{};
    std::string Settings_File;        // 250: full name of tabex.set
    // Setting lines the reading did not use (tools after the tenth, over-long lines), written
    // back as they stood, and what the person is told of them once the window is open.
    std::vector<std::string> Kept_Lines;
    std::vector<std::string> Reading_Notes;
};

// The shell's part of the program's record (editor/editor_record.hpp).
struct Shell_State {
    Editor_File_State File_State;
    Editor_Settings Settings;
};
inline Shell_State& Shell_Part() { return runtime::Current_Record<Shell_State>(); }

// ---- main window and control files ----
void Take_Command_Line_File(int argc, char** argv);
void Open_Editor_Main_Window();
void Show_Editor_Status();
void Show_Job_Picture();
void Set_File_Menu_State(bool on);
void Set_Section_Buttons_State(bool on);
void Load_Control_File();
void New_Control_File();
void Open_Control_File();
void Save_Control_File();
void Save_Control_File_As();
void Reload_Control_File();
void Close_Control_File();
void Check_External_Change();
// With unsaved edits, asks whether to save them first: Yes saves (true when the save went
// through), No discards (true), Cancel keeps them (false: the caller stops what it was doing).
// Without unsaved edits, true at once.
bool Ask_Before_Discarding_Edits();
void Show_About_Box();

// ---- settings and user tools ----
void Read_Editor_Settings();
void Write_Editor_Settings();
void Build_User_Tools_Menu();

// ---- job-file viewer, preview, printing ----
void Update_View_Menu_By_Files();
void View_Job_File(const std::string& extension);  // 3 characters: "irf", "out", ...
void Preview_Unsaved_Control_File();
void Print_Job_File();

// ---- running the refinement program ----
// The data files the refinement program reads, as the Run's file dialog offers them: the
// extensions it tries by itself and those of the common layouts (x, y, sigma; GSAS; raw).
inline constexpr const char* Data_File_Filter =
    "Refinora Data File|*.dat;*.xye;*.xy;*.xys;*.int;*.csv;*.uxd;*.acq;*.udf;*.jcp;*.xrdml;*.gss;*.gsa;*.fxye;*.raw|"
    "All Files|*.*|";
void Run_Refinement_Program();

}  // namespace Editor
