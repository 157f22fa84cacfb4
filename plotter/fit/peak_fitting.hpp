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

// ---------------------------------------------------------------------------------------------
// Time-of-flight peak fitting: a straight background and back-to-back exponential peaks
// convolved with a Gaussian (optionally a pseudo-Voigt), refined by the Marquardt fit.

#include "library/maps/lsq.hpp"
#include "plotter/shared/fit_tables.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

inline constexpr int Tof_Fit_Dialog = 178;
inline constexpr int Tof_Fit_Cycles_Field = 1051;
inline constexpr int Tof_Fit_Irf_Name_Field = 1035;
inline constexpr int Tof_Fit_Load_Irf_Button = 1050;
inline constexpr int Tof_Fit_Dtt1_Field = 1631;
inline constexpr int Tof_Fit_Background_Grid = 1052;
inline constexpr int Tof_Fit_Global_Grid = 1053;
inline constexpr int Tof_Fit_Peak_Grid = 1630;
// The peak grid shows at least 5 and at most 100 rows.
inline constexpr int Tof_Fit_Min_Rows = 5;

// The parameters of a time-of-flight fit: 1..6 the globals (alpha, beta, Sig-2, Sig-1, Sig-0,
// eta), then one background intensity per background point, then six per peak (position,
// intensity and the shifts of sigma^2, alpha, beta and eta).
inline constexpr int Tof_Global_Count = 6;
inline constexpr int Tof_Values_Per_Peak = 6;

// The data the dialog, the fit and its model share.
struct Tof_Fit_State_Record {
    int Background_Count = 2;                 // nbg
    std::vector<float> Background_Positions;  // B(1..nbg), increasing TOF
    int First_Peak_Index = 9;                 // f(1) = nbg + 7
    std::array<float, LTMD_Least_Squares::LSQ_Max_Free_Parameters> Model_Values{};
    std::array<float, LTMD_Least_Squares::LSQ_Max_Free_Parameters> Derivatives{};
    // Per peak: sigma^2 without its shift, intensity, and the sigma^2 factors d^4, d^2, 1.
    std::array<float, Max_Fit_Peaks> Sigma2{};
    std::array<float, Max_Fit_Peaks> Intensity{};
    std::array<std::array<float, 3>, Max_Fit_Peaks> Sigma2_Factors{};
};
inline Tof_Fit_State_Record Tof_Fit_State;
// The parameter list and conditions of the fit, and its chi-square.
inline LTMD_Least_Squares::Fit_State_Type Tof_Fit_Parameters;
inline LTMD_Least_Squares::Fit_Conditions_Type Tof_Fit_Conditions;
inline float Tof_Fit_Chi2 = 0.0f;
// The refined positions of the last fit's peaks: the fit's own list, shown as reflection ticks
// while the fit is drawn; the profile's reflection list is left as it was.
inline std::vector<float> Tof_Fitted_Peak_Positions;

// How the time-of-flight tools read the peak-fit records: the d-to-TOF coefficient is kept in
// the first conversion constant of the fit settings, the six globals in its first six global
// values. A row's use mark and its six refine marks (position, intensity, sigma^2, alpha, beta
// and eta shifts) are its seven marks, in that order: the four refinement flags, then the three
// further values; its four shape cells hold the four shifts.
float& Tof_Dtt1();
int Tof_Row_Use(const Fit_Peak_Row& row);
void Set_Tof_Row_Use(Fit_Peak_Row& row, int use);
int Tof_Row_Refine(const Fit_Peak_Row& row, int k);  // k = 1..6
void Set_Tof_Row_Refine(Fit_Peak_Row& row, int k, int flag);
float& Tof_Row_Shift(Fit_Peak_Row& row, int k);      // k = 1..4: sigma^2, alpha, beta, eta
float Tof_Row_Shift(const Fit_Peak_Row& row, int k);

// The model handed to the Marquardt fit; point 1 rebuilds the per-peak tables.
void Tof_Peak_Model(int point, float x, float& y_calc, std::span<const float> free_values, float* derivatives);
// The names of the parameters for nbg background points and np peaks.
void Name_Tof_Fit_Parameters(int nbg, int np);
// The report's name: the data file's name without its last extension, then "_pf.out". Only a
// dot in the file's own name (not at its start) begins an extension.
std::string Tof_Report_Name(std::string_view file_name);
// Loads dialog 178 and fills it from the peak-fit records (the opening of the dialog, after its
// checks); false when the kit cannot load it.
bool Load_Tof_Fit_Dialog();
// Takes the d-to-TOF coefficient and the three sigma^2 coefficients of a resolution file into
// the fit settings (each only when its entry was given) and, while dialog 178 is open, into its
// fields.
void Take_Tof_Resolution_Values(bool d2tof_given, float dtt1, bool sigma_given, const std::array<float, 3>& sigma);

}  // namespace Plotter
