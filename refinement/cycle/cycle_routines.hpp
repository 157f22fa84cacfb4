// The routines one refinement cycle runs, declared together so that the cycle loop, the
// pattern kinds and the cycle listing can be built and tested apart. Every number passed is
// 1-based as the listing and the control file count them (pattern n, reflection k, point i,
// phase ph, cycle c); the model arrays themselves are 0-based (row k of a reflection array is
// index k - 1).
#pragma once

#include <span>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Constant wavelength, general calculation mode (Calculation_Mode 0 and every mode below 10
// other than 1 and 5). Reflection k of pattern n is prepared once per cycle, just before the
// first point whose window reaches it: position, widths, corrections, F2 and the derivative
// row in its overlap slot. neg_g / neg_l are set to -1 (never cleared) when the Gaussian or
// Lorentzian width had to be replaced.
void Calc_Reflection_CW(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
// The d-spacing and position alone of a reflection no point reaches (the cycle does not prepare it).
void Place_Reflection_CW(Refinement_Model::Refinement_Job& job, int k, int n);
// Point i of pattern n at abscissa x (2theta, degrees): YC(i, n), DERIV and, in a refinement
// job, its terms in VX and the upper triangle of RJAC.
void Calc_Point_Profile_CW(Refinement_Model::Refinement_Job& job, int i, int n, float x);

// Constant wavelength, routine calculation modes 1 and 5: the same contracts.
void Reflection_Profile_Terms_Routine(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
void Profile_Point_Routine(Refinement_Model::Refinement_Job& job, int i, int n, float x);

// Constant wavelength, pseudo-Voigt calculation modes 10 and above: the same contracts.
void Reflection_Profile_Terms_CW(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
void Profile_Point_Pseudo_Voigt(Refinement_Model::Refinement_Job& job, int i, int n, float x);

// Time of flight and energy dispersive: the same contracts.
void Calc_Reflection_TOF(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
// The d-spacing and position alone of a reflection no point reaches (the cycle does not prepare it).
void Place_Reflection_TOF(Refinement_Model::Refinement_Job& job, int k, int n);
void Calc_Point_Profile_TOF(Refinement_Model::Refinement_Job& job, int i, int n, float x);
void Calc_Reflection_Energy(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
// The d-spacing and position alone of a reflection no point reaches (the cycle does not prepare it).
void Place_Reflection_Energy(Refinement_Model::Refinement_Job& job, int k, int n);
void Calc_Point_Profile_Energy(Refinement_Model::Refinement_Job& job, int i, int n, float x);

// The packed reflection window KR(1..npts, n) of every point of pattern n.
void Order_Reflections_By_Point(Refinement_Model::Refinement_Job& job, int n, int npts);

// The cycle loop. end_flag: 0 normal end, 1 abnormal end (divergence, singular diagonal).
void Run_Refinement_Cycles(Refinement_Model::Refinement_Job& job, int& end_flag, int npar);

// Applies the shifts in VX within their limits and writes the listing of cycle c; code 123
// after convergence (every VX is then 0).
void Write_Cycle_Results(Refinement_Model::Refinement_Job& job, int c, int code);

// The pattern global parameters of Write_Cycle_Results: shifts, listing and R-factors of
// every pattern; `listing` and `final` as Write_Cycle_Results decides them. The cycle's
// stored flags (parameter n at index n-1, one byte each, MaxPARAM of them) and the fit labels
// ("L.S." or "M.L.", pattern n at index n-1) are those of Write_Cycle_Results.
void Write_Pattern_Global_Results(Refinement_Model::Refinement_Job& job, int c, bool listing, bool final,
                                  int& out_of_limits, std::span<unsigned char> stored_this_cycle,
                                  std::span<const std::string> fit_labels);

// Phase R-factors of every pattern and phase after the profiles of the current cycle.
void Write_Phase_R_Factors(Refinement_Model::Refinement_Job& job, bool listing, int option);

// Fourier smoothing of the background of pattern n (Nba = 2 given negative); m the work size
// the caller gives, 4 (NINT(Fourier_Window) + N).
void Fourier_Smooth_Pattern(Refinement_Model::Refinement_Job& job, int n, int m);

// Restraints added to the normal equations with the cycle's Chi2 as the weight factor.
void Apply_Geometric_Restraints(Refinement_Model::Refinement_Job& job, float chi2);
void Apply_Linear_Restraints(Refinement_Model::Refinement_Job& job, float chi2);

}  // namespace Refinement_Cycle
