// The two readers of the generic graphics mode: generic graphics data files (.gdf) and
// sequential-refinement summary files (.seq). Status 0 on success, 1 on failure or cancel;
// every failure has shown its error box.
#pragma once

#include <string>

namespace Plotter {

void Read_Gdf_File(const std::string& file_name, int& status);
// read_file true reads the file and builds its table of quantities; false reuses the table
// and choices of the last read. Both then ask which quantities to plot.
void Read_Seq_File(const std::string& file_name, bool read_file, int& status);

}  // namespace Plotter
