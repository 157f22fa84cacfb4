// Pattern parameters, ranges and observed data: the per-pattern step of the run set-up that
// lists a powder pattern's global parameters, loads its observed profile (or builds the
// abscissae of a calculated one), applies the read-time corrections, lists its range and
// checks its size; and, once every pattern has its background, the anode index of each.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Everything below for pattern n (1-based), in order: the global-parameter lines, the
// observed data or calculated abscissae, the sample temperature of a sequential run and the
// size checks. Called for each pattern whose Int flag is off and whose Uni is not 10.
void Set_Up_Pattern_Data(Refinement_Model::Refinement_Job& job, int n);

// " => Global parameters and codes ==>" and what follows: zero point, refined wavelength
// (Lambda1 = Lambda2 = the refined value), microabsorption, background coefficients by Nba
// and its sign, and the abscissa parameters by Uni. Listing (unit 7), a few lines to the
// summary (unit 8).
void Write_Pattern_Global_Parameters(Refinement_Model::Refinement_Job& job, int n);

// Measured data (|Job| <= 1 or Job = 4): reads the data file, normalises by the incident
// spectrum (Cor = 2 with a spectrum record), turns Prf 1 into -3 for variable-step data,
// applies the weighting (Iwg 2 unit variances, Iwg 3 the variance-correction file) and lists
// the range to the summary and the listing. Calculated patterns: Constant_Step, NPTS from the
// range, TXV = Thmin + (i-1) Step. Then the sample temperature when a temperature file was
// given. A range whose point count exceeds MaxPOINT stops before any abscissa is stored.
void Load_Pattern_Points(Refinement_Model::Refinement_Job& job, int n);

// The points of a calculated pattern: integer part of (Thmax - Thmin)/Step + 1.5.
int Calculated_Pattern_Points(float thmin, float step, float thmax);

// Size of the transform of the Fourier filtering of the background: 2, or the smallest power
// of two not below 2 (npts + w), w the window rounded half away from zero.
long long Fourier_Filter_Size(int npts, float window);

// More points than MaxPOINT, or a Fourier-filtering transform larger than MaxPOINT, stops
// the program (Show_Stop_Warning) with the listing and screen lines of the check.
void Check_Pattern_Size(Refinement_Model::Refinement_Job& job, int n);

// The column of the anomalous-dispersion table for wavelength lambda: 1 Cr, 2 Fe, 3 Cu,
// 4 Mo, 5 Ag (single-precision comparisons of lambda + 0.1 with the anode wavelengths).
int Anode_Index_For_Wavelength(float lambda);

// Anode_Index of every pattern: 0, then the column of Lambda1 for patterns with Job 0, 2, 4
// or -4 (X-ray and electron).
void Set_Anode_Indices(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
