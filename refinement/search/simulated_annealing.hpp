// The simulated-annealing search for a starting configuration of a phase.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "refinement/search/search_parameters.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// Searches the phases of `pattern` whose Irf is 4 or -4 over the nre search parameters; the
// model is left holding the best configuration of each, the run files and the solution files
// are written. A schedule without averaging cycles (NCyclM <= NumThCyc) or without search
// parameters is refused: the program stops with a message before any file is written. The
// random numbers come from the job's seed array; a search seeded from the clock (seed 0)
// records the seed it took in every place of the array and in the listing.
void Simulated_Annealing_Search(Refinement_Model::Refinement_Job& job, int pattern, int nre);

// The routines the search calls for its cost, the model's search parameters and its solution
// store. The defaults are this build's; tests put a synthetic problem in their place.
struct Annealing_Routine_Table {
    void (*Cost)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int first, int last, float sum_observed, float& cost,
                 std::optional<std::string_view> plot_request);
    void (*Tabulate)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int first, int last,
                     const std::array<std::array<float, 3>, 3>& metric);
    void (*Build_References)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int nat, int offset, int nre, Search_Reference_Lists& lists);
    void (*Apply_Shift)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int l, int& place, Search_Reference_Lists& lists, float& step,
                        bool& reduced);
    void (*Collect_Values)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat);
    void (*Set_Parameter)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat, int b, float v);
    void (*Store)(Refinement_Model::Refinement_Job& job, int pattern, int rank, int configuration, int phase, int offset, int nat, float cost, int listing);
    void (*Load_Best)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat);
    void (*Write_Solutions)(Refinement_Model::Refinement_Job& job, int pattern);
    void (*Magnetic_Coefficients)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset);
};
Annealing_Routine_Table Default_Annealing_Routines();
inline Annealing_Routine_Table Annealing_Routines = Default_Annealing_Routines();

// --- The rules of one move and one temperature ----------------------------------------------------

// Largest a = dR / T for which exp(-a) is still computed: ln of the largest single-precision
// number. Beyond it the acceptance probability is 0.
inline constexpr float Largest_Exponent = 88.7228f;

// Trial value of a move: x + (2u - 1) step; with jpout 0 clamped into [low, high], otherwise
// wrapped once into the periodic box.
float Annealing_Trial_Value(float x, float step, float u, float low, float high, int jpout);

// Metropolis probability of accepting a cost change dR at temperature T: 1 for dR <= 0,
// exp(-dR / T) otherwise, 0 beyond Largest_Exponent or at a temperature that is not positive.
float Acceptance_Probability(float delta, float temperature);

// Corana's step adaptation from the ratio of accepted moves of a parameter: larger above 0.6,
// smaller below 0.4 (factor c), never wider than the box.
float Adapted_Step(float step, float c, float ratio, float width);

// The sums of one temperature's averaging cycles over the accepted moves and switches.
struct Temperature_Statistics {
    int Accepted = 0;           // moves and switches accepted
    int Accepted_Switches = 0;  // of them coefficient switches
    float Sum_Delta = 0.0f;
    float Sum_Abs_Delta = 0.0f;
    float Sum_Delta2 = 0.0f;
    float Sum_Cost = 0.0f;
};
struct Temperature_Summary {
    float Accepted_Percent = 0.0f;
    float Switch_Percent = 0.0f;
    float Mean_Cost = 0.0f;
    float Mean_Abs_Delta = 0.0f;
    float Cp = 0.0f;  // the cost's specific heat: variance of dR over T^2
};
// navtot = Nre x averaging cycles (> 0); without accepted moves the mean cost is the current
// cost, the mean |dR| the last trial's and Cp 0.
Temperature_Summary Summarise_Temperature(const Temperature_Statistics& s, int navtot, float current_cost,
                                          float last_abs_delta, float temperature);

}  // namespace Refinement_Search
