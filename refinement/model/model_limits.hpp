// Limits of the refinement model's dynamic arrays, from the dimension file refinora.dim.
#pragma once

#include <optional>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// The job's four dynamic limits: Refinement_Limits_Record (refinement_job.hpp).

// The operating-system tag that chooses the directory separator of the dimension file's
// directory: "WIN" gets "\", "LIN", "SOL" and "MAC" get "/". It is the system the program
// runs on.
std::string Host_OS_Tag();
inline std::string OS_Tag = Host_OS_Tag();

// Unit on which the dimension file is read.
inline constexpr int Dimension_File_Unit = 99;

// The dimension file the refinement reads: refinora.dim in the current directory, else in the
// directory named by REFINORA; none when neither exists.
std::optional<std::string> Dimension_File_Path();

// Sets the four limits from refinora.dim in the current directory or else in the directory
// named by the environment variable REFINORA; standard values where the file or a value is
// missing, with warning lines for a file that cannot be opened or a value that cannot be
// read.
void Read_Dimension_File(Refinement_Job& job);

}  // namespace Refinement_Model
