// Agreement factors of one phase of a monochromatic integrated-intensity pattern (single-crystal
// intensities, flipping ratios, integrated powder intensities): RF2, RF2w, RF and Chi2(Intens),
// with fundamentals and satellites apart for phases with propagation vectors, or the four
// flipping-ratio factors. The final pass writes the reflection listing, the phase's profile
// file, the worst-fitting reflections (<code>_bad_refl.hkl), the density-map rows and, in a
// simulation run, the simulated intensity file <code>.int.
#pragma once

namespace Refinement_Intensities {

// Modes of Write_Intensity_Agreement_Factors.
enum Agreement_Mode : int {
    Agreement_Listing = 0,  // per-cycle listing: screen and listing lines, Max_Dif_Sig recorded
    Agreement_Final = 1,    // end of the run: every file and line of the final pass
    Agreement_Silent = 2,   // inside the cycle: the sums and Chi2 only
};

// The largest |Delta/sigma| of the last listing-mode call (any pattern and phase); reset at the
// start of every listing-mode call, the base of the bad-reflection threshold of the final pass.
inline float Max_Dif_Sig = 0.0f;

// The factors of the last call, in percent (Chi2 as it is). A factor whose denominator is zero
// (no included observation, no more observations than parameters) is 0.
struct Intensity_Agreement_Values {
    float RF2 = 0.0f, RF2w = 0.0f, RF = 0.0f, Chi2 = 0.0f;
    float RFlip = 0.0f, RFlipW = 0.0f;  // flipping ratios
    float RF2_fund = 0.0f, RF_fund = 0.0f, RF2w_fund = 0.0f;  // phases with propagation vectors
    float RF2_sat = 0.0f, RF_sat = 0.0f, RF2w_sat = 0.0f;
    int Observations = 0;  // closing reflections included in the sums
};
inline Intensity_Agreement_Values Last_Intensity_Agreement;

// Agreement factors of phase ph in pattern n; plot_argument goes to the live plot. Leaves the
// phase's SumF2w (all, fundamentals, satellites), Chi2_Int and RF2 in the model; in a simulation
// run (Cry 4) FOBS takes the calculated values and the phase's simulated intensity file is written.
void Write_Intensity_Agreement_Factors(int n, int ph, int mode, int plot_argument);

// The simulated intensity file of phase ph in pattern n, left open on unit 15: <code>.int for
// phase 1 and <code>_<ph>.int for the others, so that every phase keeps its rows.
void Write_Simulated_Intensity_File(int n, int ph);

}  // namespace Refinement_Intensities
