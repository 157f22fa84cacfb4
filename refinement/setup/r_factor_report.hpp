// The R-factor report of a powder pattern: its agreement factors for all non-excluded points
// and for the points with Bragg contributions, on the listing, the screen, the summary and,
// when the control file asks for it, as keyword lines of the parameter file.
#pragma once

#include <span>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Prints the agreement factors of pattern n (1-based) that Pattern_Agreement_Sums and
// Pattern_Global_Statistics have stored: the listing (unit 7) when `listing` is set, the
// summary (unit 8) and, with Rpa > 0, the parameter file (unit 2) when `summary` is set; the
// screen always. `labels` holds one refinement label of 4 characters per pattern ("L.S." or
// "M.L."); a pattern without one gets blanks. Computes and stores the conventional Rexp and
// Chi2 of both sets (the Rexp values are kept for the CIF export). A pattern number outside
// 1..80 prints nothing.
void Write_Pattern_R_Factors(Refinement_Model::Refinement_Job& job, int n, bool listing, bool summary, int cycle, std::span<const std::string> labels);

}  // namespace Refinement_Setup
