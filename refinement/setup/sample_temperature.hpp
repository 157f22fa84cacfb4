// The sample temperature of a pattern taken from the temperature file of a sequential run.
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Looks pattern n's data file (name and extension) up in the temperature file: the first line
// naming it and holding "TSAMP" gives the temperature, read after "TSAMP". Sets the pattern's
// Sample_Temperature when read and writes the outcome to the listing (unit 7).
void Read_Pattern_Temperature(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
