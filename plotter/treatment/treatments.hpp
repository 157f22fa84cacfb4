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
// The automatic searches on profile 1 over the plot window's x range: status -1 until the
// result is stored in the picked-peak or background-point list, then 0; the message is " "
// unless they end otherwise ("Cancelled", a limit or the search's message).
void Auto_Peaks_Search_Dialog(int& status, std::string& message);
void Auto_Satellite_Search_Dialog(int& status, std::string& message);
void Auto_Background_Dialog(int& status, std::string& message);
// Sets the fitting range to the plot window and fills the peaks to fit from a peak search;
// reports its failures in message boxes.
void Auto_Peaks_To_Fit_Dialog();

}  // namespace Plotter
