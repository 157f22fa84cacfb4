// The last steps of the run set-up: every refined parameter number must be used, zero-variance
// points are repaired, sizes are checked against the limits, integrated-intensity phases get
// their scales (or moments) from a first comparison with the observations, the symmetry file
// is closed, the scattering tables are freed and the calculation mode of each pattern is
// chosen and reported.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

// Names of the calculation modes 0..18.
std::string_view Calculation_Mode_Name(int mode);

// Per phase, the sum of observed over the sum of calculated intensities of the phase's
// significant reflections in pattern n (0 where the calculated sum is not positive).
using Flipping_Ratio_Source = std::function<std::array<float, Refinement_Model::Max_Phases>(int n)>;

// A refined LorSiz (profile slot 51) of a phase whose Size-Model is 0 (and Str below 2) cannot
// change the pattern: its derivatives are 0 and the normal matrix would be singular. Each is
// reported in the listing and on the screen and not refined: its code is cleared, and when no
// other quantity shares its number the highest parameter takes that number, so 1..N stay used.
void Drop_Ineffective_Parameters(Refinement_Model::Refinement_Job& job);

// Every refined parameter number 1..N must be used by a pattern, profile, atom or
// propagation-vector code (only when |Cry| < 2). Counts per phase the numbers first met in its
// atoms (in a Monte Carlo or annealing search only its limited parameters, the ones it moves,
// and no hole is reported). Writes the hole lines for each number used nowhere and then stops
// the program.
void Check_Normal_Matrix(Refinement_Model::Refinement_Job& job);

// Cry = 0: every point of a profile pattern with a variance <= 1e-6 gets intensity 1 and
// variance 1e6, with a listing line.
void Repair_Zero_Variances(Refinement_Model::Refinement_Job& job);

// Sets Irf = 2 of the phases with |Jbt| = 2, stops when a pattern's points leave no room for its
// reflections, and rescales the scales (or moments) of integrated-intensity phases whose
// ratio from `ratios` is more than 50% away from 1.
void Check_Sizes_And_Rescale(Refinement_Model::Refinement_Job& job, const Flipping_Ratio_Source& ratios);

// Chooses Calculation_Mode of every pattern and reports it in the listing. A uniform mode
// (all phases pure neutron or pure X-ray of the simple kind) is taken from the phases that
// take part in the pattern, and needs at least one of them.
void Report_Calculation_Modes(Refinement_Model::Refinement_Job& job);

// All of the above in the order of the set-up (the ineffective parameters first), with the closing of the symmetry file
// (Sym = 1) and the freeing of the scattering tables between the checks and the report.
void Run_Final_Checks(Refinement_Model::Refinement_Job& job, const Flipping_Ratio_Source& ratios);

}  // namespace Refinement_Setup
