/*
 * Points the job driver's two search hooks at the annealing and Monte Carlo searches; calling it
 * again assigns the same routines.
 */
#include "refinement/search/search_routines.hpp"

#include "refinement/cycle/job_driver.hpp"
#include "refinement/search/monte_carlo.hpp"
#include "refinement/search/simulated_annealing.hpp"

namespace Refinement_Search {

void Install_Search_Routines() {
    Refinement_Cycle::Job_Routines.Simulated_Annealing = Simulated_Annealing_Search;
    Refinement_Cycle::Job_Routines.Monte_Carlo = Monte_Carlo_Search;
}

}  // namespace Refinement_Search
