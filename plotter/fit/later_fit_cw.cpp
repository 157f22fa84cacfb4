// Stand-ins of the constant-wavelength peak fit, whose build comes later: each records its call
// and says it is not available.
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Cw_Peak_Fitting_Dialog(bool& status) {
    status = true;
    Later_Call_Box("Cw_Peak_Fitting_Dialog");
}

void Fit_Peaks_Constant_Wavelength(Profile_File_Record&, Diffraction_Pattern&, int& error, int) {
    error = 1;
    Later_Call_Box("Fit_Peaks_Constant_Wavelength");
}

}  // namespace Plotter
