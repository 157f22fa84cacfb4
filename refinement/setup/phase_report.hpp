// The phase sections of the run-conditions report: banner, output option, the phase's block in
// each pattern it takes part in, its counts and its symmetry.
#pragma once

#include <functional>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Writes the first half of the section of phase p (1-based) to the listing (unit 7) with short
// echoes on the summary (unit 8) and, when Sym = 1, the symmetry heading and reports on the
// symmetry file (unit 3). The set-up calls it for p = 1 ... Nph, each followed by the atom
// report of the same phase. On the way: Str of the phase becomes 0 when some pattern gives it
// integrated observations (|Irf| = 4), Stop_On_Divergence is cleared by profile matching with
// fixed scale, the peak-shape tables are made when profile function 7 or 12 is first met, and
// |Jbt| = 3 with Irf not 2 stops the program.
void Write_Phase_Conditions_Report(Refinement_Model::Refinement_Job& job, int phase);

// The magnetic-domain lines of phase p in pattern n, written where the pattern block of a phase
// with a domain set lists them; empty: nothing is written there. The calling thread's: the
// set-up puts its default in place at the first job of each thread.
inline thread_local std::function<void(Refinement_Model::Refinement_Job& job, int phase, int pattern)> Phase_Domain_Report;

// Banner of a rigid-body phase, to the listing.
void Write_Rigid_Body_Banner(int phase);

// Comments on the conical magnetic model of a phase, to the listing.
void Write_Conical_Structure_Comments(int phase);

}  // namespace Refinement_Setup
