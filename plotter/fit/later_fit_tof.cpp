// Stand-ins of the time-of-flight peak fit, whose build comes later: each records its call and
// says it is not available.
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Tof_Peak_Fitting_Dialog(bool& status) {
    status = true;
    Later_Call_Box("Tof_Peak_Fitting_Dialog");
}

void Fit_Peaks_Time_Of_Flight(Profile_File_Record&, Diffraction_Pattern&, int& error, int) {
    error = 1;
    Later_Call_Box("Fit_Peaks_Time_Of_Flight");
}

}  // namespace Plotter
