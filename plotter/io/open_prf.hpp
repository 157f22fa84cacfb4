// Opening a refinement profile file as the main window's profile with reflection markers.
#pragma once

#include <string_view>

namespace Plotter {

// Reads the profile file into the position after the last loaded profile. When the main window
// already shows such a profile, asks whether to overwrite it: Yes copies the new profile over
// it, either answer gives the new position up again. The name then heads the recent-files list
// and Prf_Loaded is set; the caller redraws. Every outcome is shown to the person.
void Open_Prf_File(std::string_view file_name);

}  // namespace Plotter
