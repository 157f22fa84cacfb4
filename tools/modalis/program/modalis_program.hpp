// modalis: the driver of one job (files, input, per-site work, end) and the reader of the
// keyword input file. The main routine only hands its arguments to Run_Modalis.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Runs one job: the first argument (if any) is the job code or a file name with its
// extension, else the code is read from standard input. Returns Exit_Success at a normal
// end and Exit_Fatal after a fatal end (its reason already on the console).
int Run_Modalis(std::span<const std::string> arguments);

// Reads the n_lines lines of the input file (unit 1), closes it and processes the keywords
// in file order; the representations are set up at KVEC and the sites at ATOM/SUBL.
void Read_Input_Data(int n_lines);

// Echo of a representation block read from the input into the result file.
void Write_Read_Group_Listing(int unit, const Vec3<float>& k, std::string_view label,
                              std::string_view symbol, const std::vector<std::string>& lines,
                              int n_lines);

// The explanatory section of the result file written after each site's decomposition.
void Write_General_Information(int site);

// Sets every program-wide variable of the run (modalis_state.hpp) to its start value: zero,
// false or blank, polar vectors, a blank lattice letter. Run_Modalis calls it first, so that
// a job never sees what an earlier job of the same process left.
void Reset_Run_State();

}  // namespace Modalis
