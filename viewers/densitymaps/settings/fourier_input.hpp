// The Fourier input file (.inp): its reader, its writer and the resolution of a file name given
// on the command line into working directory, code name and kind of input.
#pragma once

#include <string>
#include <vector>

#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

// Title given when a "title" line has nothing after the keyword.
inline constexpr const char* Default_Fourier_Title = " !****  Fourier Maps Calculations Program ****!";

// Reads the keyword lines of the open input file into Fourier_Input_Data; input_error on
// failure. The caller opens the file before and closes it after.
void Read_Fourier_Input(int unit);

// Asks for a file name and writes the input file whole, which clears input_modified;
// input_cancelled when the save dialog is cancelled, input_error when the file cannot be
// written (input_modified is then kept).
void Write_Fourier_Input();

// The Save command.
void Save_Fourier_Input();

// The lines of the input file for the record, in the order they are written; numbers are
// separated by a blank each, and kind 7 is written as "user", which reads back as 7.
std::vector<std::string> Fourier_Input_Lines(const Fourier_Input_Data_Type& data);
// Writes the lines whole to path through a temporary file and a rename; false when the file
// cannot be written (the target is then as it was).
bool Write_Fourier_Input_File(const std::string& path, const Fourier_Input_Data_Type& data);

// Takes the command-line name the shell left in code_name and fills working_directory,
// code_name, input_file or the map name, and input_kind; input_error on failure.
void Resolve_Input_File();

}  // namespace Densmap
