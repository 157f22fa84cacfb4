// The powder-pattern CIF of a refined pattern: its name and the routine that builds the name.
// Write_Powder_Pattern_CIF itself is declared with the other end-of-run writers.
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The file name of pattern n's powder-pattern CIF: the pattern's data-file name (without
// extension) followed by "_prof.cif". When another pattern of the job has the same data-file
// name, the file of pattern n is named like the job's other per-pattern files instead,
// "<code>_<n>_prof.cif" (n in one or two digits), so that no pattern's file replaces another's.
std::string Powder_Pattern_CIF_Name(Refinement_Model::Refinement_Job& job, int pattern);

}  // namespace Refinement_Output
