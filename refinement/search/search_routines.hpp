// Hooks the two structure searches into the job driver.
#pragma once

namespace Refinement_Search {

// Sets the job driver's annealing and Monte Carlo routines to this build's searches; called
// once before jobs run.
void Install_Search_Routines();

}  // namespace Refinement_Search
