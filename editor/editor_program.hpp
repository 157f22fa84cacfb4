// The editor's program: its main routine and command dispatch, the new-file template and the
// import choosers, the output options and the resolution-file tool.
#pragma once

#include <string>

namespace Editor {

// The whole program: settings, main window, the job of the command line, the message loop.
// A stop of the model code (Refinement_Stop) ends it: every unit closed, exit status 1.
int Editor_Main(int argc, char** argv);

// Templates and import choosers.
void Choose_LMK_Import_File();
void Choose_CIF_Import_File();
void Choose_SHELX_Import_File();
void Simple_Calculation_Template(const std::string* structure_kind = nullptr);
void Show_Template_Structure();
int Read_IRF_Resolution_Kind(const std::string& file);

// Output options (dialog 108 with its pattern and phase pages).
void Output_Options_Dialog();

// The resolution-file tool and its file writer and reader (names without ".irf").
void Resolution_File_Dialog();
void Save_Resolution_File(const std::string& name);
void Load_Resolution_File(const std::string& name, int ireso);

}  // namespace Editor
