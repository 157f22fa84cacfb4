// The peak fits of constant-wavelength and time-of-flight data and their parameter dialogs.
#pragma once

#include "library/least_squares/lsq.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/profile_store.hpp"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// Exchanges the reflection lists (phases, counts, vectors, codes, positions, labels) of two
// file records: a fit shows its fitted peaks as the profile's ticks for one drawing and then
// gives the profile its own reflections back.
void Swap_Reflection_Lists(Profile_File_Record& a, Profile_File_Record& b);

// True, after an error box naming what is missing, when the fitting range or every peak to fit
// is still to be chosen: both parameter dialogs open only on a complete choice.
bool Fit_Selection_Missing();
// The parameter dialogs; status true when cancelled or invalid.
void Cw_Peak_Fitting_Dialog(bool& status);
void Tof_Peak_Fitting_Dialog(bool& status);
// Fit the marked range of profile 1, write the reports and show the results; error 0 on
// success. width is the length of the report's message (250).
void Fit_Peaks_Constant_Wavelength(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int width);
void Fit_Peaks_Time_Of_Flight(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int width);

// ---- What both fits share --------------------------------------------------------------------
//
// The points of a fit window: x, observed y, weight and calculated y (zeroed) of every point
// strictly between the window's ends, in order.
struct Fit_Window {
    std::vector<float> x, y, w, yc;
    bool counting_weights = false;  // the pattern gave no variances: weights 1/max(|y|, 1)
};
// Fills the window from the pattern. The weights are 1/variance (0 where the variance is not
// positive) when the pattern gives a positive variance to a point of the window; otherwise
// (a profile read from a profile file has none) those of counting statistics. False when the
// memory cannot be had.
bool Select_Fit_Window(const Diffraction_Pattern& data, float low, float high, Fit_Window& window);

// How the calls of the Marquardt fit ended.
enum class Fit_Run_End { Converged, Stopped, Failed, No_Progress, Call_Limit };
// At most this many calls of the Marquardt fit in one run.
inline constexpr int Max_Fit_Calls = 100;
// Calls the Marquardt fit, and again while it has not converged and the person answers Yes to
// the convergence question. Without an explicit Yes (a No, a closed box, the end of the input)
// the calls end; they end too, after a box that says why, when a call stops on a singular
// matrix, when a call moved no parameter (the next would repeat it) and after Max_Fit_Calls.
// Each call appends its section to the report on unit.
Fit_Run_End Run_Fit_Calls(const LTMD_Least_Squares::Marquardt_Model_Routine& model, Fit_Window& window,
                          LTMD_Least_Squares::Fit_Conditions_Type& conditions,
                          LTMD_Least_Squares::Fit_State_Type& state, int unit, float& chi2);
// Draws the fit in the window's range: profile 1 with the fit's calculated curve (observed
// values outside the window), its difference and a tick at each fitted position. The plot's
// state, the profile's reflections and, for a profile read from a profile file, its own
// calculated curve are put back afterwards; any other profile keeps the fit's curve.
void Show_Fit_On_Profile(Profile_File_Record& file, Diffraction_Pattern& data, const Fit_Window& window, float low,
                         float high, const std::vector<float>& fitted_positions);

// ---- Constant-wavelength peak fit ------------------------------------------------------------
//
// The peak-fit records as this fit reads them. A row of Fit_Peaks: Intensity is the intensity
// cell, Full_Width (the third shape cell) the FWHM shift, Shape_Value (the fourth) the eta shift;
// its integer marks are, in order, the use mark and six refine marks: Refine_Flags[0] the use
// mark, Refine_Flags[1..3] and Further_Values[0..2] (0 or 1) the refine marks. The global
// values Fit_Global_Parameters[0..7] (with Fit_Global_Refine) are S_L, D_L and the six profile
// values U, V, W, Z, Eta0, X of the fit; Fit_Ka2_Ratio with Fit_Wavelength_Refine the Ka2/Ka1
// ratio; Fit_Range_Low and Fit_Range_High the two background points bounding the range.
inline int& Fit_Row_Use_Mark(Fit_Peak_Row& row) { return row.Refine_Flags[0]; }
int Fit_Row_Refine_Mark(const Fit_Peak_Row& row, int k);  // k = 1..6
void Set_Fit_Row_Refine_Mark(Fit_Peak_Row& row, int k, int mark);
inline constexpr int Cw_Global_Count = 8;  // S_L, D_L, U, V, W, Z, Eta0, X

// The integrated intensity of a row shown by the dialog is the intensity cell times this scale,
// and the fit stores refined intensity / scale back: 1.6064467 times the FWHM shift, or
// 1.6064467 alone while the shift is (nearly) zero, so that the cell stays finite.
float Cw_Intensity_Scale(float fwhm_shift);

inline constexpr int Cw_Max_Parameters = LTMD_Least_Squares::LSQ_Max_Free_Parameters;

// One component (Ka1 or Ka2) of a peak as the model computes it once per pass.
struct Cw_Peak_Component {
    float Position = 0.0f, Fwhm = 0.0f, Eta = 0.0f, Intensity = 0.0f;
    float Dh_Du = 0.0f, Dh_Dv = 0.0f, Dh_Dw = 0.0f, Dh_Dz = 0.0f;
    bool Defined = true;  // false for a Ka2 beyond 180 degrees
};
struct Cw_Peak_Tables {
    Cw_Peak_Component Ka1, Ka2;
    float Dpos2_Dpos1 = 0.0f;
};

// The settings of the fit that the dialog writes and the model reads.
struct Cw_Fit_State_Record {
    int First_Peak_Index = 12;       // parameter of the first peak's position: nbg + 10
    int Background_Count = 2;
    std::array<float, 2> Background_Positions{};
    float Wavelength_Ratio = 0.0f;  // lambda2 / lambda1
    bool Irf_Output = false;        // "Create .IRF File"
    bool Ipc_Output = false;        // "Create .IPC File" (nothing reads it)
    float Ka1_Fraction = 1.0f;
    std::vector<Cw_Peak_Tables> Peaks;
    float Eta_Cell = 0.0f;
    bool Asymmetry_On = false;
    bool Dl_Zero = false;
    std::array<float, Cw_Max_Parameters> Model_Values{};
    std::array<float, Cw_Max_Parameters> Model_Derivatives{};
};
// The peaks of the last fit, one per used row in order (their own list: the profile's
// reflections are never replaced by them).
struct Fitted_Cw_Peak {
    float Position = 0.0f, Intensity = 0.0f, Fwhm = 0.0f, Eta = 0.0f;
};

// Loads dialog 170 and fills it from the peak-fit records (the opening of the dialog, after its
// checks); false when the kit cannot load it.
bool Load_Cw_Fit_Dialog();
// Writes the parameter names for nbg background points and np peaks.
void Name_Cw_Fit_Parameters(int nbg, int np);
// Builds the parameter list (values, refine codes, names), the settings of Cw_Fit_State and the
// conditions from the peak-fit records: what the dialog's OK does after reading its grids.
void Load_Cw_Fit_Parameters();
// The model of the fit (the least-squares routine's model routine).
void Cw_Peak_Model(int point, float x, float& y_calc, std::span<const float> free_values, float* derivatives);
// A root of f in [x1, x2] by Brent's method; bracketed false when f(x1), f(x2) share a sign.
double Brent_Root_Find(const std::function<double(double)>& f, double x1, double x2, double tolerance,
                       bool& bracketed);
// The data file's path without its extension: the last period of the file name itself is cut,
// never one in a folder name.
std::string Fit_Base_Name(std::string_view path);
// The Gaussian and Lorentzian half widths of a pseudo-Voigt of FWHM h and mixing eta; false
// (nothing split) when h < 1e-6, eta > 1 or eta < 1e-6.
bool Split_Pseudo_Voigt_Width(float h, float eta, float& hg, float& hl);

}  // namespace Plotter

// ---------------------------------------------------------------------------------------------
// Time-of-flight peak fitting: a straight background and back-to-back exponential peaks
// convolved with a Gaussian (optionally a pseudo-Voigt), refined by the Marquardt fit.

#include "library/least_squares/lsq.hpp"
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
    // Set by a pass without derivatives (a trial step) whose refined width coefficients put a
    // peak's sigma^2 at or below 1e-4, where the width has no derivatives: the model then
    // gives NaN at every point, so the fit rejects the step as one that raises Chi2.
    bool Width_Outside_Domain = false;
};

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
