// Variances of a pattern's points modified by a correction table read from a file.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Smallest stored variance, as a fraction of the point's uncorrected variance.
inline constexpr float Variance_Floor_Fraction = 1.0e-6f;

// For pattern n (1-based) with npts points: reads "<data>.wgt" or "corr_var.wgt", reports it in
// the listing (unit 7), replaces VAR(1..npts) by Var - fact*corr, corr interpolated between the
// squares of the table values, and writes test_var.xy and test_var2.xy in the working directory
// (test_var_N.xy and test_var2_N.xy for pattern N of a multi-pattern job).
// A missing, unreadable or too short file leaves the variances as they were.
void Apply_Variance_Correction_File(Refinement_Model::Refinement_Job& job, int n, int npts);

}  // namespace Refinement_Setup
