// Analysis of the refinement of a powder pattern after the last cycle: an expected Rp from
// simulated counting noise, the effective number of reflections that discounts overlapping
// peaks, the refined parameters by kind, degrees of freedom, the SCOR factors on the standard
// deviations, shared refinement codes and a verdict in words. It reads the model and writes the
// summary (unit 8) and, when Rpa > 0, tagged records on the parameter file (unit 2); it changes
// nothing of the model.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The seeds of the noise simulation are the job's Analysis_Noise_Seeds. The first 0 (the
// default) seeds the generator from the clock, as every run does, so the expected Rp differs
// slightly from run to run; a test sets seeds to draw the same noise each time.

// lo <= x <= hi, both ends included; false for a value that is not a number.
bool Value_In_Range(float x, float lo, float hi);

// The three resolution levels p of the effective number of reflections, in this order.
inline constexpr std::array<float, 3> Analysis_Levels{1.0f, 0.5f, 0.25f};

// What the analysis finds for one phase (index ph - 1). Levels are indexed as Analysis_Levels.
struct Analysis_Phase_Values {
    float Fraction = 0.0f;              // x(ph): share of the total integrated intensity
    float Sharpest_Fwhm = 1000.0f;      // smallest FWHM of its counted reflections
    float Sharpest_Position = 0.0f;     // REFS(i, 2) of that reflection
    std::array<float, 3> Enref{};       // its effective number of reflections
    int Nref = 0;                       // its counted reflections
    int Nintdp = 0;                     // its intensity-affecting refined parameters
    int Nprofp = 0;                     // its profile refined parameters
    std::array<float, 3> Ratio{};       // Enref / max(1, Nintdp)
    std::array<float, 3> DoF{};         // max(1, Enref - Nintdp)
    std::array<float, 3> Chi2_Int{};    // X2 / DoF
    std::array<float, 3> Scor{};        // modified Scott: sqrt(Chi2_Int / Chi2)
};

// Everything the report of one pattern shows, as the six passes compute it.
struct Refinement_Analysis_Values {
    // pass 1
    float Rw = 0.0f;   // intensity-weighted average Bragg R-factor
    float RFw = 0.0f;  // intensity-weighted average RF-factor
    // pass 2
    float Expected_Rp = 0.0f;
    float Expected_cRp = 0.0f;
    float Rp_Ratio = 0.0f;  // observed Rp / expected Rp
    std::array<float, 4> Region_Sums{};  // Sum(yobs - ycal) over the four quarters of the points
    // pass 3
    int Counted = 0;  // counted ("independent") reflections
    int First = 0;    // first and last counted reflection, 0 when none
    int Last = 0;
    float Average_Fwhm = 0.0f;
    float Fwhm_Per_Step = 0.0f;
    std::array<float, 3> Enref{};
    // pass 4
    int Ng = 0;
    int Np = 0;
    int Nint = 0;
    bool Preferred_Orientation = false;
    std::vector<int> Class;       // class of parameter n at index n - 1 (0 .. 4)
    std::vector<int> Uses;        // U(n): codes equal to n
    std::vector<int> Other_Kind;  // K(n): of them, codes in a list of another class
    // pass 5
    float Optimistic = 0.0f;   // Enref(0.25) / max(1, Nint)
    float Pessimistic = 0.0f;  // Enref(1) / max(1, Nint)
    float Eclectic = 0.0f;     // Enref(0.5) / max(1, Nint)
    int Scott_G = 0;
    std::array<float, 3> Scott{};
    float Scor_Pawley = 0.0f;
    std::array<float, 3> Scor_Expected{};
    // pass 6
    int Warnings = 0;  // V
    int G1 = 0;
    int G2 = 0;
    std::array<Analysis_Phase_Values, Refinement_Model::Max_Phases> Phase{};
};

// The six passes for pattern n (1-based) with nph phases and npar refined parameters; x2, rb,
// rf and si hold per phase (index ph - 1) the intensity residual sum, the Bragg R-factor, the
// RF-factor and the sum of observed integrated intensities. Every division is guarded: a zero
// divisor gives 0, counts divide by at least 1, degrees of freedom are at least 1.
Refinement_Analysis_Values Analyse_Refinement(Refinement_Model::Refinement_Job& job, int n, int nph, int npar,
                                              std::span<const float> x2, std::span<const float> rb,
                                              std::span<const float> rf, std::span<const float> si);

// The analysis of pattern n written to the summary and, when Rpa > 0, to the parameter file.
// The final output calls it for each powder pattern that asks for it (Ana not 0).
void Write_Refinement_Analysis(Refinement_Model::Refinement_Job& job, int n, int nph, int npar,
                               std::span<const float> x2, std::span<const float> rb, std::span<const float> rf,
                               std::span<const float> si);

}  // namespace Refinement_Cycle
