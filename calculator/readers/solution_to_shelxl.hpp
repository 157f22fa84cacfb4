// The SHELXL job file built from a structure solution: the atoms of a .res file written by the
// solution program, the cell and its esd's of struct.cif, and the usual instructions of a
// first refinement.
#pragma once

#include <string>
#include <vector>

namespace Calculator {

// The command-line job SOLVE_TO_INS (also CREATE_INS): asks, when the settings leave them open,
// for the .res file, the temperature and the Uiso level above which atoms are left out, and
// writes job.ins (or the sample identifier followed by .ins) in the current folder.
void CREATE_INS_FROM_SOLVE();

// The temperature in degrees Celsius an answer stands for: empty, AMB... or RT... 20; BT... or
// LT... -173; a number followed by K in kelvin; otherwise a number in Celsius. A magnitude
// below 0.1, and an answer that is not a number, give 20.
float Temperature_Answer(const std::string& answer);

// The .res files of the current folder in name order (letter case aside), at most ten.
std::vector<std::string> Folder_Res_Files();

}  // namespace Calculator
