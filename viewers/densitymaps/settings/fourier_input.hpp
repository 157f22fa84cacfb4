// The Fourier input file (.inp): its reader, its writer and the resolution of a file name given
// on the command line into working directory, code name and kind of input.
#pragma once

#include <string>

#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

// Title given when a "title" line has nothing after the keyword.
inline constexpr const char* Default_Fourier_Title = " !****  Fourier Maps Calculations Program ****!";

// Reads the keyword lines of the open input file into Fourier_Input_Data; input_error on
// failure. The caller opens the file before and closes it after.
void Read_Fourier_Input(int unit);

// Asks for a file name and writes the input file whole; input_cancelled when the save dialog
// is cancelled, input_error when the file cannot be written.
void Write_Fourier_Input();

// The Save command.
void Save_Fourier_Input();

// Takes the command-line name the shell left in code_name and fills working_directory,
// code_name, input_file or the map name, and input_kind; input_error on failure.
void Resolve_Input_File();

}  // namespace Densmap
