// The cost of a configuration of the searched phase: its agreement factor against integrated
// intensities or profile points.
#pragma once

#include <optional>
#include <string_view>

namespace Refinement_Search {

// Reflections first down to last (first >= last); sum_observed is the caller's sum of the
// observed intensities over the used reflections. A present plot request updates the plot.
void Annealing_Cost_Function(int pattern, int phase, int offset, int first, int last, float sum_observed,
                             float& cost, std::optional<std::string_view> plot_request = std::nullopt);

}  // namespace Refinement_Search
