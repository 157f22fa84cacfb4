// Calculated integrated intensities and flipping ratios of a monochromatic single-crystal
// pattern without refinement: no derivatives, no normal equations. The agreement pass then
// turns the calculated values into simulated observations.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// FF and CORR of every reflection (and lambda/2 harmonic) of the pattern's integrated-intensity
// phases (every phase when Cry is 4) as the refinement computes them; per processed phase the
// ratio of the summed significant observations to their summed calculated values (0 when
// nothing significant was calculated). Elements of phases not processed are left untouched.
// In a simulation run the flipping ratios of nuclear-and-magnetic phases become FOBS.
void Simulate_Flipping_Ratios(Refinement_Model::Refinement_Job& job, int n, std::array<float, Refinement_Model::Max_Phases>& ratios);

// The run set-up's form: the ratios of pattern n, 1 for the phases not processed.
std::array<float, Refinement_Model::Max_Phases> Flipping_Ratio_Scales(Refinement_Model::Refinement_Job& job, int n);

// The cycle's form in a simulation run (the ratios are not used there).
void Simulate_Flipping_Ratios_Of_Pattern(Refinement_Model::Refinement_Job& job, int n);

// FF and CORR of every reflection of the pattern's integrated-intensity phases (every phase
// when Cry is 4), without harmonics.
void Simulate_Single_Crystal_Intensities(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Intensities
