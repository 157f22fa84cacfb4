// Treatments of the loaded profiles (smoothing, sums, differences, products, efficiency
// correction) and the automatic peak, satellite and background searches. Status true on
// failure or cancel, with a 500-character message.
#pragma once

#include <string>

namespace Plotter {

void Smooth_Polynomial_Dialog();
void Smooth_Fourier_Dialog();
// kind 0 the sum, any other kind the average of the ticked profiles, added as a new profile
// (profile_arithmetic.hpp holds the dialogs' numbers and the multiply dialog's corrections).
void Sum_Or_Average_Profiles(int kind, bool& status, std::string& message);
void Difference_Of_Profiles(bool& status, std::string& message);
void Multiply_Profiles_Dialog(bool& status, std::string& message);
void Efficiency_Correction(bool& status, std::string& message);
void Auto_Peak_Search_Dialog(bool& status, std::string& message);
void Auto_Satellite_Search_Dialog(bool& status, std::string& message);
void Auto_Background_Dialog(bool& status, std::string& message);
// Fills the list of peaks to fit.
void Auto_Peaks_To_Fit_Dialog();

}  // namespace Plotter
