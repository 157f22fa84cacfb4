// The job file of the pair-distribution program.
#pragma once

#include <string>

namespace Plotter {

// The dialog that writes an .lmk job file; run comes back true when the user asked to run the
// program, and file_name (1024 characters) then holds the written file.
void Create_Pdf_Lmk_File(std::string& file_name, bool& run);

}  // namespace Plotter
