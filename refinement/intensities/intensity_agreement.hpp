// Agreement factors of one phase of a monochromatic integrated-intensity pattern (single-crystal
// intensities, flipping ratios, integrated powder intensities): RF2, RF2w, RF and Chi2(Intens),
// with fundamentals and satellites apart for phases with propagation vectors, or the four
// flipping-ratio factors. The final pass writes the reflection listing, the phase's profile
// file, the worst-fitting reflections (<code>_bad_refl.hkl), the density-map rows and, in a
// simulation run, the simulated intensity file <code>.int.
#pragma once

#include <string_view>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// Modes of Write_Intensity_Agreement_Factors.
enum Agreement_Mode : int {
    Agreement_Listing = 0,  // per-cycle listing: screen and listing lines, Max_Dif_Sig recorded
    Agreement_Final = 1,    // end of the run: every file and line of the final pass
    Agreement_Silent = 2,   // inside the cycle: the sums and Chi2 only
};

// Agreement factors of phase ph in pattern n; plot_argument goes to the live plot. Leaves the
// phase's SumF2w (all, fundamentals, satellites), Chi2_Int and RF2 in the model; in a simulation
// run (Cry 4) FOBS takes the calculated values and the phase's simulated intensity file is written.
void Write_Intensity_Agreement_Factors(Refinement_Model::Refinement_Job& job, int n, int ph, int mode, int plot_argument);

// The pattern asks for the reflection list (Hkl not 0 nor 10, the domain trace).
bool Lists_Reflections(const Refinement_Model::Pattern_Record& pat);

// The heading of phase ph's block in the reflection list (unit 10, opened by the final output)
// of an integrated-intensity pattern whose phase record is pp: the phase and its count of
// reflections, its group and cell, then the column line given.
void Write_Reflection_List_Heading(const Refinement_Model::Refinement_Job& job, int ph,
                                   const Refinement_Model::Phase_Pattern_Record& pp, std::string_view columns);

// Refined parameters attributed to phase `phase` in the pattern whose phase record is pp: the
// distinct parameter numbers of its profile slots (scales, extinction, cell...) and of its atoms.
// The Chi2 of integrated intensities divides by the observations less these.
int Phase_Parameter_Count(const Refinement_Model::Refinement_Job& job, const Refinement_Model::Phase_Pattern_Record& pp,
                          int phase);

// sigma(F) of a density-map row: the observed modulus f_obs of a reflection (of an observation
// group) whose observed intensity fo has the deviation sigma carries the relative deviation
// sigma / (2 fo) of that intensity, and at least a thousandth of itself.
float Map_Row_Sigma_F(float f_obs, float fo, float sigma);

// The simulated intensity file of phase ph in pattern n, left open on unit 15: <code>.int for
// phase 1 and <code>_<ph>.int for the others, so that every phase keeps its rows.
void Write_Simulated_Intensity_File(const Refinement_Model::Refinement_Job& job, int n, int ph);

}  // namespace Refinement_Intensities
