// The current structure written as a scene file for the suite's 3D viewer, which can be started
// on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The lines of the scene file under the options of the last CREATE_SCN keyword: header, title,
// space group, cell, box, one atom line per atom (residual peaks left out, hydrogen too under
// NO_H), the connection rules of the species present and the polyhedron line.
std::vector<std::string> Scene_File_Lines();

// Writes the scene file named after the structure file input_file and its kind
// (<stem>_<kind>.SCN, vernadin.SCN without one) and reports it; with the RUN option the viewer
// is started on it and waited for. Without a space group or atoms: a message, no file.
void CREATE_SCN_FILE(std::string_view input_file, std::string_view kind);

}  // namespace Calculator
