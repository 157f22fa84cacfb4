// The sample temperature of a pattern taken from the temperature file of a sequential run.
#pragma once

#include <string>

namespace Refinement_Setup {

// The file named after "-temp" on the command line of a sequential run (512 characters) and
// whether one was given; set by the job driver.
inline std::string Temperature_File_Name;
inline bool Temperature_File_Given = false;

// Looks pattern n's data file (name and extension) up in the temperature file: the first line
// naming it and holding "TSAMP" gives the temperature, read after "TSAMP". Sets the pattern's
// Sample_Temperature when read and writes the outcome to the listing (unit 7).
void Read_Pattern_Temperature(int n);

}  // namespace Refinement_Setup
