// Limits of the refined parameters, the Monte Carlo and simulated-annealing settings and the
// names and starting values of the refined parameters, on the listing.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Turns the limits of refined cell slots (a, b, c, alpha, beta, gamma of a phase in a pattern)
// into limits of the reciprocal-metric terms the refinement moves: slot 6 G*11, 7 G*22, 8 G*33,
// 9 2G*12, 10 2G*13, 11 2G*23: each term's least and largest value over the cells at the corners
// of the box of direct limits (with a right angle inside an angle's range as one more value; tied
// slots move together). Every (pattern, phase) pair with a limited
// cell slot is converted from its own direct limits, read before anything is converted (a
// parameter shared by two pairs is converted once, from the limits the file gave); a cell slot
// that is refined without limits stands at the pair's own cell value in both cells. The pair's
// twelve direct limits are kept in Direct_Cell_Limits. found: some cell slot is limited.
void Convert_Cell_Limits_To_Metric(Refinement_Model::Refinement_Job& job, bool& found);

// The limits block, the search settings and the table of refined parameters (unit 7), then
// the screen line " => End of preliminary calculations !". The starting values VALX of the
// refined cell slots are set to direct-cell values on the way. Returns true when some pattern
// is only calculated (|Job| >= 2): the set-up ends there.
bool Write_Search_Report(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
