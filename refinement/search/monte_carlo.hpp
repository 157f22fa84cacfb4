// The Monte Carlo (or grid) search for a starting configuration of the phases of a pattern.
#pragma once

namespace Refinement_Search {

void Monte_Carlo_Search(int pattern);

}  // namespace Refinement_Search
