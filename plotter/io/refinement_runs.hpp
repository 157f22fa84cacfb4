// Runs of the refinement and pair-distribution programs on the user's files, and the reading
// of their profile files.
#pragma once

#include <string>
#include <string_view>

namespace Plotter {

// Asks for a control file, runs the refinement on it and waits, then reads the resulting
// profile file as profile 1; status false on success.
void Run_Refinement_On_Rcf(bool& status);
// The argument text of a sequential refinement (1024 characters); "Cancelled" on cancel.
void Select_Rcf_And_Temperature_Files(std::string& arguments, bool& status, std::string& message);
// Runs the pair-distribution program on the code and waits, then reads the code's .prf file
// into the next slot; status false on success.
void Load_Prf_Of_Code(std::string_view code, bool& status);

}  // namespace Plotter
