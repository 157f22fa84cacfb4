// The peak fits of constant-wavelength and time-of-flight data and their parameter dialogs.
#pragma once

#include "plotter/shared/profile_store.hpp"

namespace Plotter {

// The parameter dialogs; status true when cancelled or invalid.
void Cw_Peak_Fitting_Dialog(bool& status);
void Tof_Peak_Fitting_Dialog(bool& status);
// Fit the marked range of profile 1, write the reports and show the results; error 0 on
// success. width is the length of the report's message (250).
void Fit_Peaks_Constant_Wavelength(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int width);
void Fit_Peaks_Time_Of_Flight(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int width);

}  // namespace Plotter
