// The crystal faces re-indexed with the current matrix into a new faces file.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The name of the re-indexed faces file: "_new" before the extension of the file name, or
// "absorb_new.ins" when the file name has no extension.
std::string Faces_New_File_Name(std::string_view faces_file);
// Writes FACES_NEW_FILE: the current cell as comment lines (when one is known) and a FACE line
// per face with MAT times its indices and its distance unchanged.
void TRANSF_FACES();

}  // namespace Calculator
