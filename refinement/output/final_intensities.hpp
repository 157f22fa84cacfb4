// The final integrated intensities of a job: the weight fractions of the phases of a pattern,
// the walk over a phase's reflections that shares out the observed profile among them in
// proportion to their calculated contributions, and the Bragg and RF factors that follow,
// kept per pattern and phase for the rest of the job.
#pragma once

#include <array>
#include <span>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/output/final_reflection.hpp"

namespace Refinement_Output {

void Clear_Final_Tables(Refinement_Model::Refinement_Job& job);

// Weight fractions (per cent) and their sigmas of the phases of pattern t (index phase-1) from
// S x V x ATZ / B. A Brindley coefficient below 1e-4 becomes 1 in the model. Phases that are
// magnetic only, not in use, or do not contribute get 0. The sigmas propagate the covariance
// of the refined scales (RJAC with the codes' multipliers) and the volumes' variances.
void Compute_Weight_Fractions(Refinement_Model::Refinement_Job& job, int pattern, std::span<float> fraction, std::span<float> sigma);

// What the walk over one phase's reflections sums.
struct Phase_Intensity_Sums {
    double Sum_Delta_I = 0.0;  // sum |Iobs - Icalc|
    double Sum_Iobs = 0.0;
    double Sum_Delta_F = 0.0;  // sum |Fo - Fc|
    double Sum_Fo = 0.0;
    double Chi2 = 0.0;         // sum ((Iobs - Icalc) / sigma)^2 over sigma > 1e-6
    int Kept = 0;              // reflections kept (inside the range, outside excluded regions)
};

// The position of reflection u (1-based) of phase p in pattern t with the phase's shifts and
// the pattern's total zero, its window, indices and widths: everything before the integration.
// False when the reflection is left out (beyond Thmax or in an excluded region).
bool Prepare_Final_Reflection(const Refinement_Model::Refinement_Job& job, int pattern, int phase, int u, float zero_shift, Final_Reflection& r);

// The integrated intensities of a prepared reflection (the Rietveld decomposition of the
// observed profile), its sigma and the moduli.
void Integrate_Final_Reflection(const Refinement_Model::Refinement_Job& job, int pattern, int phase, Final_Reflection& r);

// The walk over every reflection of phase p in pattern t: each kept reflection is integrated,
// listed, passed to the export files, the TOF template and the microstructure file, and added
// to the sums. Afterwards the R factors go into Final_Tables (and the phase's R_Bragg).
Phase_Intensity_Sums Walk_Phase_Reflections(Refinement_Model::Refinement_Job& job, int pattern, int phase, float zero_shift);

// The total zero shift of pattern t: Zero plus the instrumental zero of its resolution file.
float Total_Zero_Shift(const Refinement_Model::Refinement_Job& job, int pattern);

// Decoding of the packed reflection code.
struct Reflection_Code {
    int Phase = 0;
    int Code = 0;
    int h = 0, k = 0, l = 0;
};
Reflection_Code Decode_Reflection_Code(int packed);

}  // namespace Refinement_Output
