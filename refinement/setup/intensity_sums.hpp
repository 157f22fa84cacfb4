// The observation sums of a phase's integrated intensities, shared by the reader of the
// integrated-intensity file and the reader of the Laue intensity files.
#pragma once

#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

// The sums over the included reflections, kept in double while a file is read: counts, F^2 and
// weighted F^2 (all, fundamental, satellite), R terms and the sum of the variances.
struct Intensity_Sums {
    int n = 0, n_fund = 0, n_sat = 0;
    double F2 = 0, F2_fund = 0, F2_sat = 0;
    double F2w = 0, F2w_fund = 0, F2w_sat = 0;
    double R = 0, Rw = 0, variance = 0;
};

// Sums of F = sqrt(F^2): all reflections, fundamental and satellite ones.
struct F_Sums {
    double all = 0, fund = 0, sat = 0;
};

// The phase's sums and mean variance set to zero.
void Clear_Intensity_Sums(Refinement_Model::Phase_Pattern_Record& pp);

// The F sums over the slots from `top` down to `bottom` (1-based) of pattern column `col`,
// leaving out reflections with F^2 below Rmub sigma and excluded ones (code 0).
F_Sums Observed_F_Sums(const Refinement_Model::Refinement_Job& job, int col, int top, int bottom, float rmub);

// Ends the sums: under unit weights (iwg 1) the weighted sums are divided by the mean variance
// (a phase without included reflections keeps a zero mean and its sums undivided), then the
// sums go to the phase's record in single precision. False, with nothing stored, when a sum
// lies beyond single precision: the file cannot be used.
bool Store_Intensity_Sums(Refinement_Model::Phase_Pattern_Record& pp, Intensity_Sums& s, const F_Sums& F, int iwg,
                          bool satellites);

// The sums and the weighting scheme on the listing. `blank_after_mean`: an empty line follows
// the mean variance of unit weights.
void Report_Intensity_Statistics(const Refinement_Model::Phase_Pattern_Record& pp, int iwg, bool blank_after_mean);

}  // namespace Refinement_Setup
