// The background of a profile pattern in the refinement cycle: which patterns have their
// background computed anew, the background of every point from the pattern's model and its
// current coefficients, and the derivatives of a point's background with respect to those
// coefficients.
//
// Coefficient B_k of the pattern is pattern place 13 + k (B_1 is place 14); the coefficient
// of additional background profile k is place 290 + k. Background point k (1-based) has its
// abscissa in Background_Position[k-1] and its height in B_k; the point appended at Thmax
// has its height in Pattern_Record::Appended_Background_Height.
#pragma once

#include <span>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Pattern place of the first background coefficient and of additional profile 1's coefficient.
inline constexpr int Background_First_Place = 14;
inline constexpr int Background_Profile_First_Place = 291;

// The most terms one point's background derivatives can have (polynomial and Debye-like
// terms, 24, plus ten additional profiles, rounded up).
inline constexpr int Max_Background_Terms = 40;

// One derivative of a point's background: d BK / d (pattern place Place, 1-based).
struct Background_Term {
    int Place = 0;
    float Value = 0.0f;
};

// Once per run, for every pattern whose flag is on: Background_Recomputed (analytic kinds and
// refined background points) and Background_From_File (background file given as Nba = 1).
void Set_Background_Flags(Refinement_Model::Refinement_Job& job);

// The background BK of every point of pattern n (1-based), when the pattern holds no
// integrated intensities and Background_Recomputed is set; otherwise BK is left alone. For
// interpolated backgrounds the point at Thmax is appended to the pattern's tables.
void Compute_Cycle_Background(Refinement_Model::Refinement_Job& job, int n);

// Compute_Cycle_Background for every pattern whose flag is on.
void Compute_Cycle_Backgrounds(Refinement_Model::Refinement_Job& job);

// The derivatives of BK(i, n) (point i, pattern n, both 1-based) with respect to the
// pattern's background coefficients, as Compute_Cycle_Background forms BK, into `terms`;
// returns the number of terms written. Places that do not enter the point are left out; a
// pattern whose background is not recomputed gives the additional-profile terms only.
// The derivatives are those of the model before the refinement's bounds on BK.
int Background_Derivatives(Refinement_Model::Refinement_Job& job, int n, int i, std::span<Background_Term> terms);

}  // namespace Refinement_Cycle
