// modalis: the driver of one job (files, input, per-site work, end) and the reader of the
// keyword input file. The main routine makes the run's record and hands it, with its
// arguments, to Run_Modalis.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Runs one job: the first argument (if any) is the job code or a file name with its
// extension, else the code is read from standard input. Returns Exit_Success at a normal
// end and Exit_Fatal after a fatal end (its reason already on the console). The job works
// on `state`, installed as the program's record for the call and reset first.
int Run_Modalis(std::span<const std::string> arguments, Modalis_State& state);

// Reads the n_lines lines of the input file (unit 1), closes it and processes the keywords
// in file order; the representations are set up at KVEC and the sites at ATOM/SUBL.
void Read_Input_Data(int n_lines);

// Echo of a representation block read from the input into the result file.
void Write_Read_Group_Listing(int unit, const Vec3<float>& k, std::string_view label,
                              std::string_view symbol, const std::vector<std::string>& lines,
                              int n_lines);

// The explanatory section of the result file written after each site's decomposition.
void Write_General_Information(int site);

// Gives every member of the current record (State()) its start value: zero, false or blank,
// polar vectors, a blank lattice letter, as in a newly made record. The large tables are
// cleared only as far as they were written, which is why this is not an assignment of a new
// record (a temporary of some 20 MB). Run_Modalis calls it first, so that a job never sees
// what an earlier job on the same record left.
void Reset_Run_State();

}  // namespace Modalis
