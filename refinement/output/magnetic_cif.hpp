// The magnetic CIF of a magnetic phase: the phase's structure in P1 of the magnetic cell.
// Write_Magnetic_CIF_File itself is declared with the other end-of-run writers.
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// "<code><p>.mcif" with every blank removed (job code "job", phase 2: "job2.mcif").
std::string Magnetic_CIF_File_Name(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Output
