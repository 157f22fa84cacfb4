// The cycle results: the shifts of a solved cycle applied to every refined quantity of the
// model, the new values, shifts and standard deviations recorded per parameter, and the
// cycle's blocks of the listing (unit 7), the summary (unit 8) and the parameter file (unit 2).
// Write_Cycle_Results itself is declared with the other cycle routines.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The routines Write_Cycle_Results calls for the parts of the model it does not shift itself;
// tests replace them.
struct Cycle_Results_Routines {
    void (*Pattern_Globals)(Refinement_Model::Refinement_Job& job, int c, bool listing, bool final, int& out_of_limits,
                            std::span<unsigned char> stored_this_cycle, std::span<const std::string> fit_labels);
    void (*Profile_Results)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int& out_of_limits,
                            bool listing, bool final, std::span<Refinement_Model::Logical_Flag> stored_this_cycle);
    void (*Magnetic_Results)(Refinement_Model::Refinement_Job& job, int nat, int phase, int atom_offset,
                             int& out_of_limits, int negative_jbt, bool listing, bool final,
                             std::span<Refinement_Model::Logical_Flag> stored_this_cycle);
    void (*Phase_R_Factors)(Refinement_Model::Refinement_Job& job, bool listing, int option);
    void (*Fourier_Smooth)(Refinement_Model::Refinement_Job& job, int n, int m);
    void (*Global_Statistics)(Refinement_Model::Refinement_Job& job, int n);
    // The analysis of an atom's displacement tensor (phase, the six betas x 10^4) after its
    // betas in the summary; not part of this build when null.
    void (*Analyse_U_Tensor)(Refinement_Model::Refinement_Job& job, int phase, const std::array<float, 6>& betas);
};
Cycle_Results_Routines Default_Cycle_Results_Routines();
inline Cycle_Results_Routines Cycle_Results_Calls = Default_Cycle_Results_Routines();

// Shifts and listing of the magnetic quantities of a magnetic phase (atoms atom_offset+1 ..
// atom_offset+nat): domain populations, magnetic kinds 6..15 of each magnetic atom, the derived
// moments and the moment restraint summary (magnetic_results.cpp, magnetic_listing.cpp).
// Nuclear phases never reach it.
void Write_Magnetic_Cycle_Results(Refinement_Model::Refinement_Job& job, int nat, int phase, int atom_offset,
                                  int& out_of_limits, int negative_jbt, bool listing, bool final,
                                  std::span<Refinement_Model::Logical_Flag> stored_this_cycle);

}  // namespace Refinement_Cycle
