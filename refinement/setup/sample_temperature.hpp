// The sample temperature of a pattern taken from the temperature file of a sequential run.
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The file named after "-temp" on the command line of a sequential run (512 characters) and
// whether one was given; set by the job driver.
inline auto& Temperature_File_Name = Refinement_Model::Process_Job.Temperature_File_Name;
inline auto& Temperature_File_Given = Refinement_Model::Process_Job.Temperature_File_Given;

// Looks pattern n's data file (name and extension) up in the temperature file: the first line
// naming it and holding "TSAMP" gives the temperature, read after "TSAMP". Sets the pattern's
// Sample_Temperature when read and writes the outcome to the listing (unit 7).
void Read_Pattern_Temperature(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
