// What the exports of the current structure share: the name of the file they write, built from
// the structure file the data came from, and the writing of that file whole with its report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The name of an export made from the structure file input_file of the given kind: the input's
// folder and file name less the extension after the last "." of the file name, then "_", the
// kind without trailing blanks and the ending ("data/nacl.cif", "CIF", ".LMK" give
// "data/nacl_CIF.LMK"). A file name without extension (or no input at all) gives fixed_name.
std::string Export_File_Name(std::string_view input_file, std::string_view kind, std::string_view ending,
                             std::string_view fixed_name);

// A text left-aligned in width columns: blank-padded, cut to its first width characters.
std::string Left_Field(std::string_view text, std::size_t width);

// Whether the file name is one the structure or the reflections of this session were read from,
// or any other file the session reads (its job file, runtime::Input_Written_By).
bool Is_Session_Input_File(const std::string& name);

// Writes lines to the file name whole (a temporary file renamed over it once complete). False,
// with a message and the earlier file of that name left as it was, when it cannot be written or
// is an input file of this session; either is a failed write (the program ends with status 1).
bool Write_Export_File(const std::string& name, const std::vector<std::string>& lines);

}  // namespace Calculator
