// The cost of a configuration of the searched phase: its agreement factor against integrated
// intensities or profile points.
#pragma once

#include <optional>
#include <string_view>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// Reflections first down to last (first >= last; first < last computes no structure factor and
// forms the cost from the FF already stored); sum_observed is the caller's sum of the observed
// intensities over the used reflections. Stores F^2 in FF (and magnetic parts in BK), the
// profile points' ycal and, with Nscalef, the rescaled scale factors. The cost is an R factor in
// per cent, or the reduced weighted chi-squared when the job's chi-squared flag is set. Every
// divisor is guarded: no observed intensity gives the R factor 0, the chi-squared divides by at
// least one degree of freedom and weights by a variance of at least 1e-10, the scale is not
// recomputed from a calculated sum that is not positive. A phase kind without search structure
// factors stops the program with a message naming it. A present plot request fills Y, YC and
// TXV of the pattern and sets its number of points (NPTS).
void Annealing_Cost_Function(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int first, int last, float sum_observed,
                             float& cost, std::optional<std::string_view> plot_request = std::nullopt);

}  // namespace Refinement_Search
